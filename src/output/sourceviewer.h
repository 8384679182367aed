#pragma once

#include <QDialog>

class QPlainTextEdit;

// A read-only window of text lines (a log, a source) that can be saved to a local file.
class TViewSource : public QDialog {
    Q_OBJECT

public:
    explicit TViewSource(const QString &caption, const QStringList &lines, QWidget *parent = nullptr);
    QString text() const;

private:
    void saveLocal();

    QPlainTextEdit *m_memo;
};
