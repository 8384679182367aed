#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace host {
class CommandRunner;
}
namespace ui {
class MainServices;
}

// "Upload To": writes the caller's lines into a source member (host::SourceUpload), adding
// the member when missing. Shown to the user, Run closes the dialog with OK only when the
// upload succeeded; on failure the host's message is shown and the dialog stays open so the
// names can be corrected. Callers that do not show it call run().
class TUploadForm : public QDialog {
    Q_OBJECT

public:
    TUploadForm(host::CommandRunner &runner, ui::MainServices &services, QWidget *parent = nullptr);

    void setLibrary(const QString &library);
    void setFile(const QString &file);
    void setMember(const QString &member);
    // The names in the boxes, as the upload used them.
    QString library() const;
    QString file() const;
    // "CBL", "PF", "SQL" or empty (the member gets none).
    void setSourceType(const QString &type) { m_sourceType = type; }
    void setSourceLines(const QStringList &lines) { m_lines = lines; }
    // The source date of the rows; today unless set.
    void setSourceDate(const QDate &date) { m_date = date; }

    // The upload; false after its error was shown.
    bool run();

private:
    void runClicked();

    host::CommandRunner &m_runner;
    ui::MainServices &m_services;
    QString m_sourceType;
    QStringList m_lines;
    QDate m_date;
    QLineEdit *E_Member;
    QLineEdit *E_File;
    QLineEdit *E_Library;
    QPushButton *B_upload;
    QPushButton *BitBtn1;
    QProgressBar *ProgressBar;
};
