/*
 * Builds the About dialog: the splash logo, a column with the web page and contact-mail links, and
 * a read-only fixed-pitch memo of the about lines. showAbout gathers build info, program path,
 * workstation and the SQL connection's database, and turns them into lines with about::aboutLines.
 * It shows any error those lines report, then runs the dialog modally with the links from
 * buildLinks. The link labels hold plain text; a ClickFilter on each calls L_SiteClick or
 * L_MailClick on mouse release. Those open the link through ui::prompter() and show an error when
 * it cannot be opened. An empty link hides its label and makes its click do nothing.
 */
#include "app/about.h"
#include "ui/helppage.h"

#include "app/session.h"
#include "app/splashlogo.h"
#include "ui/prompt.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The label is hidden when its text is empty.
QLabel *linkLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text on purpose: the click goes through the prompt seam, not the label.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: blue"));
    label->setCursor(Qt::PointingHandCursor);
    label->setVisible(!text.isEmpty());
    return label;
}

// Calls `click` when the label is clicked.
class ClickFilter : public QObject {
public:
    // The filter is parented to the label, so it is deleted along with it.
    ClickFilter(QLabel *label, std::function<void()> click) : QObject(label), m_click(std::move(click))
    {
        label->installEventFilter(this);
    }

protected:
    // Returning false lets the label still handle every event; any button's release counts as a
    // click.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_click();
        return false;
    }

private:
    std::function<void()> m_click;
};

// Courier New is kept only if it comes out fixed-pitch; otherwise the system's fixed font is used.
QFont memoFont()
{
    QFont font(QStringLiteral("Courier New"));
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return font;
}

} // namespace

TAbout::TAbout(const QStringList &lines, const Links &links, QWidget *parent) : QDialog(parent), m_links(links)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    ui::setHelpPage(this, QStringLiteral("about.html"));
    auto *layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *top = new QHBoxLayout();
    Image1 = new SplashLogo(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(247, 145); // the splash's proportions
    top->addWidget(Image1);
    auto *right = new QVBoxLayout();
    Label1 = new QLabel(QStringLiteral("Check for last version at:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The heading shows only when there is a web page to follow it.
    Label1->setVisible(!links.webPage.isEmpty());
    L_Site = linkLabel(this, "L_Site", links.webPage);
    Label2 = new QLabel(links.maker, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    L_Mail = linkLabel(this, "L_Mail", links.contactMail);
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(L_Site),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(L_Mail)})
        right->addWidget(w);
    right->addStretch();
    top->addLayout(right);
    layout->addLayout(top);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(memoFont());
    // One tab stop past the longest label lines the values up.
    const QFontMetrics metrics(Memo1->font());
    // With a 16-character label, a tab puts every value at the same column.
    Memo1->setTabStopDistance(metrics.horizontalAdvance(QString(16, u'M')));
    Memo1->setPlainText(lines.join(u'\n'));
    // The memo is at least 64 'M's wide and 21 lines high in its own font.
    Memo1->setMinimumSize(metrics.horizontalAdvance(QString(64, u'M')), metrics.lineSpacing() * 21);
    layout->addWidget(Memo1);

    new ClickFilter(L_Site, [this] { L_SiteClick(); });
    new ClickFilter(L_Mail, [this] { L_MailClick(); });
}

void TAbout::L_SiteClick()
{
    // An empty web page does nothing; otherwise an error is shown only when opening the page
    // fails.
    if (!m_links.webPage.isEmpty() && !ui::prompter().openExternally(QUrl(m_links.webPage)))
        ui::showError(this, QStringLiteral("The web page %1 cannot be opened.").arg(m_links.webPage));
}

void TAbout::L_MailClick()
{
    if (m_links.contactMail.isEmpty())
        return;
    const QString link = about::mailLink(m_links.contactMail, m_links.version);
    // The link is parsed in strict mode before it is opened.
    if (!ui::prompter().openExternally(QUrl(link, QUrl::StrictMode)))
        ui::showError(this, QStringLiteral("No mail program opens %1.").arg(m_links.contactMail));
}

TAbout::Links TAbout::buildLinks()
{
    const about::BuildInfo build = about::buildInfo();
    // The fields are, in order, web page, contact mail, the registry's organization name (the
    // maker) and the version.
    return {build.webPage, build.contactMail, Session::registry().organizationName(), build.version};
}

void TAbout::showAbout(QWidget *parent, Session &session)
{
    const about::AboutSources sources{
        .build = about::buildInfo(),
        .programPath = QCoreApplication::applicationFilePath(),
        .workstation = about::currentWorkstation(QCoreApplication::applicationDirPath()),
        .sqlDatabase = session.SQLConnection().param(QStringLiteral("Database")),
    };
    const about::AboutText text = about::aboutLines(sources, session.AS400());
    // The error is shown, but the dialog still opens with whatever lines were produced.
    if (!text.error.isEmpty())
        ui::showError(parent, text.error);
    TAbout box(text.lines, buildLinks(), parent);
    box.exec();
}
