#pragma once

#include <QWidget>

class QLabel;

// The start-up window: the logo, the version and a status line that repaints at once.
class TSplash : public QWidget {
    Q_OBJECT

public:
    explicit TSplash(QWidget *parent = nullptr);
    void setStatus(const QString &text);
    QString status() const;
    QStringList history() const { return m_history; }

private:
    QLabel *m_status;
    QStringList m_history;
};
