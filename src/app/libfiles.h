/*
 * Declares the list box of one host library's file names. Each setter for the library, the file
 * selection or the attributes relists at once through refresh, and Active decides whether those
 * setter relists happen; sorting goes straight to the list widget.
 */
#pragma once

#include "host/mas400.h"

#include <QListWidget>

// A list box of the file names of one host library, listed through a TmAS400 and following
// that component's changes of system.
class TLibFiles : public QListWidget {
    Q_OBJECT

public:
    enum TSelectFiles { sfAll, sfSource, sfData };
    enum TFileAttributes { faAll, faPhysical, faLogical, faODBCTable, faODBCView };

    explicit TLibFiles(QWidget *parent = nullptr);
    ~TLibFiles() override;

    host::TmAS400 *AS400() const { return m_as400; }
    void SetAS400(host::TmAS400 *as400);
    QString LibName() const { return m_libName; }
    void SetLibName(const QString &name);
    TSelectFiles SelectFiles() const { return m_selectFiles; }
    void SetSelectFiles(TSelectFiles value);
    TFileAttributes FileAttributes() const { return m_fileAttributes; }
    void SetFileAttributes(TFileAttributes value);
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool Sorted() const { return isSortingEnabled(); }
    void SetSorted(bool sorted) { setSortingEnabled(sorted); }

    QStringList names() const;

private:
    static void notify(void *data, host::TCustom400 *sender, int code);
    void refresh(bool always);

    host::TmAS400 *m_as400 = nullptr;
    QString m_libName;
    TSelectFiles m_selectFiles = sfAll;
    TFileAttributes m_fileAttributes = faAll;
    // Starts true, so each setter relists as soon as a component is set; clearing it lets several
    // values be set without listing.
    bool m_active = true;
};
