/*
 * Collects statement parameters: positional values in the order add() receives them, and named
 * values in a list of name/value pairs. set() matches names case-insensitively and overwrites a
 * match in place, so a name keeps its first place and spelling. Both adders return *this so calls
 * can be chained.
 */
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

// Statement parameters: positional ("?") in order, and named (":library").
class Params {
public:
    Params() = default;
    Params(std::initializer_list<QVariant> positional) : m_positional(positional) {}

    Params &add(const QVariant &value)
    {
        m_positional.append(value);
        return *this;
    }
    Params &set(const QString &name, const QVariant &value)
    {
        for (auto &p : m_named) {
            // Example: set("LIB", a) then set("lib", b) leaves one pair, named "LIB", holding b.
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                p.second = value;
                return *this;
            }
        }
        m_named.append({name, value});
        return *this;
    }

    const QList<QVariant> &positional() const { return m_positional; }
    const QList<std::pair<QString, QVariant>> &named() const { return m_named; }
    bool isEmpty() const { return m_positional.isEmpty() && m_named.isEmpty(); }

private:
    QList<QVariant> m_positional;
    QList<std::pair<QString, QVariant>> m_named;
};

} // namespace db
