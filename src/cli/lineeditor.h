#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace cli {

// Ctrl+C at the terminal. The handler only raises a flag; the line editor and the printers
// of an interactive session look at it.
bool interruptRequested();
void clearInterrupt();

// Catches SIGINT for its lifetime (the previous handler comes back after).
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher &) = delete;
    InterruptCatcher &operator=(const InterruptCatcher &) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// Lines typed at the terminal of standard input, with editing and history (libedit). The
// history is read from its file at the start and written back at the end, merged with what
// other sessions wrote meanwhile, through a temporary file so that a failure keeps the old one.
class LineEditor {
public:
    enum class Status { Line, Interrupted, End };
    struct Input {
        Status status = Status::End;
        QString text;
    };

    LineEditor(const QString &historyFile, int historySize);
    ~LineEditor();
    LineEditor(const LineEditor &) = delete;
    LineEditor &operator=(const LineEditor &) = delete;

    // One line without its line break; Interrupted after Ctrl+C, End after Ctrl+D or at the
    // end of the input.
    Input read(const QString &prompt);
    // An entry for the history (a whole statement, or a command).
    void remember(const QString &entry);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace cli
