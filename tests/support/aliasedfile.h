#pragma once

// A physical file of the demo system whose first field has an SQL name of its own, written
// into the catalogue directly (what DDS ALIAS or a long SQL column name leaves there):
// CUSNO DECIMAL(7, 0) named CUSTOMER_NUMBER, then CITY CHAR(20) without one.
#include "emulator/catalog.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"

namespace testsupport {

inline void createAliasedFile(const QString &dataDir, const QString &library, const QString &file)
{
    emu::Job job(emu::HostStore::storePath(dataDir, emu::HostStore::DemoSystem), emu::HostStore::DemoSystem,
                 emu::HostStore::DefaultUser);
    emu::FileSpec spec;
    spec.library = library;
    spec.name = file;
    spec.kind = emu::FileKind::Physical;
    emu::FieldDef number;
    number.name = QStringLiteral("CUSNO");
    number.alias = QStringLiteral("CUSTOMER_NUMBER");
    number.sqlType = QStringLiteral("DECIMAL");
    number.length = 7;
    number.nullable = false;
    emu::FieldDef city;
    city.name = QStringLiteral("CITY");
    city.sqlType = QStringLiteral("CHAR");
    city.length = 20;
    city.nullable = false;
    spec.fields = {number, city};
    job.catalog().createFile(spec);
}

} // namespace testsupport
