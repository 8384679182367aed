#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The remote command dialog: runs the command typed, exactly as typed, either through the
// host's remote command system or as a CL command on the SQL connection, and shows "Done"
// or the host's message.
class TRemoteCmd : public QDialog {
    Q_OBJECT

public:
    using Runner = std::function<void(const QString &command)>;
    // `native` runs through the remote command system, `sqlContext` through the SQL
    // connection; both raise on failure.
    TRemoteCmd(Runner native, Runner sqlContext, QWidget *parent = nullptr);

    // The "RUN" button.
    void run();
    QString message() const;

private:
    Runner m_native;
    Runner m_sqlContext;
    QLineEdit *m_command;
    QRadioButton *m_nativeMode;
    QPlainTextEdit *m_result;
};
