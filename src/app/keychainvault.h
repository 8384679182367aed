#pragma once

#include <QString>
#include <optional>

// Where remembered passwords are kept. Never a file of the program's: the desktop's
// keychain, or nothing at all.
class PasswordVault {
public:
    virtual ~PasswordVault() = default;
    // False once the vault found no keychain service to work with.
    virtual bool available() const = 0;
    // The password kept under `key`; none when there is none or no service answers.
    virtual std::optional<QString> read(const QString &key) = 0;
    // False when it could not be kept.
    virtual bool write(const QString &key, const QString &password) = 0;
    virtual void remove(const QString &key) = 0;
};

// The desktop's keychain through QtKeychain (Secret Service, KWallet, the macOS keychain or
// the Windows credential store). Never falls back to a plain file.
class KeychainVault : public PasswordVault {
public:
    bool available() const override { return m_available; }
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &password) override;
    void remove(const QString &key) override;

private:
    bool m_available = true;
};
