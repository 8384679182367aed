#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace ui {
class MainServices;
}

// A read-only window of text lines (a log, a source) that can be saved to a local file.
// With the main window's services the save shows the busy indication.
class TViewSource : public QDialog {
    Q_OBJECT

public:
    explicit TViewSource(const QString &caption, const QStringList &lines, QWidget *parent = nullptr,
                         ui::MainServices *services = nullptr);
    QString text() const;

private:
    void saveLocal();

    QPlainTextEdit *m_memo;
    ui::MainServices *m_services;
};
