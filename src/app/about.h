#pragma once

#include "app/aboutlines.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QWidget;
class Session;

// The about box: the logo, links to the product's web page and to a contact address, and
// a fixed-pitch summary of the program, the workstation and the host connection that a
// user can copy into a support request.
class TAbout : public QDialog {
    Q_OBJECT

public:
    struct Links {
        QString webPage;     // empty: hidden with its caption
        QString contactMail; // empty: hidden
        QString maker;       // shown bold
        QString version;     // in the mail's subject
    };

    TAbout(const QStringList &lines, const Links &links, QWidget *parent = nullptr);

    // The links of this build.
    static Links buildLinks();
    // The box on the session's host: its lines are read, a host version that cannot be read
    // is reported, and the box opens with the lines written so far.
    static void showAbout(QWidget *parent, Session &session);

    void L_SiteClick();
    void L_MailClick();

    // Controls, by their component names.
    QWidget *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *L_Site = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *L_Mail = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

private:
    Links m_links;
};
