/*
 * Keeps a list box of one library's file names in step with a TmAS400: the setters store the
 * library or a filter and relist, and the component's notifications clear the list while the
 * system changes and relist after it. Listener registration follows SetAS400, which the destructor
 * and ncDestroying both call with null, so no callback reaches a list or component that is gone.
 */
#include "app/libfiles.h"

using host::TCustom400;
using host::TmAS400;

TLibFiles::TLibFiles(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("LibFiles"));
}

TLibFiles::~TLibFiles()
{
    // Never called back once gone.
    SetAS400(nullptr);
}

void TLibFiles::SetAS400(TmAS400 *as400)
{
    if (as400 == m_as400)
        return;
    if (m_as400)
        m_as400->RemoveListener(&TLibFiles::notify, this);
    m_as400 = as400;
    if (m_as400)
        m_as400->AddListener(&TLibFiles::notify, this);
}

void TLibFiles::SetLibName(const QString &name)
{
    m_libName = name;
    refresh(false);
}

void TLibFiles::SetSelectFiles(TSelectFiles value)
{
    m_selectFiles = value;
    refresh(false);
}

void TLibFiles::SetFileAttributes(TFileAttributes value)
{
    m_fileAttributes = value;
    refresh(false);
}

QStringList TLibFiles::names() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void TLibFiles::refresh(bool always)
{
    // A relist from a setter is skipped while the list is inactive; a system change passes always
    // and relists anyway.
    if (!m_as400 || (!always && !m_active))
        return;
    QStringList lines;
    clear();
    // No library yet (a change of system before the first registration): nothing to list.
    if (m_libName.trimmed().isEmpty())
        return;
    // The selection codes are the ordinals plus one.
    m_as400->ListFileNames(m_libName, int(m_selectFiles) + 1, int(m_fileAttributes) + 1, lines);
    for (const QString &l : lines)
        addItem(l.trimmed());
}

void TLibFiles::notify(void *data, TCustom400 *, int code)
{
    // data is the this pointer given to AddListener.
    auto *self = static_cast<TLibFiles *>(data);
    switch (code) {
    case TCustom400::ncSystemChanged:
        self->refresh(true);
        break;
    case TCustom400::ncSystemChanging:
        self->clear();
        break;
    case TCustom400::ncDestroying:
        self->SetAS400(nullptr);
        break;
    default:
        break;
    }
}
