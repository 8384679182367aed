/*
 * Counts the rows of a data set on the worker thread. run() moves the current row forward one row
 * at a time, fetching as it goes, and keeps the atomic count up to date for count(). An
 * exception's text is kept for error().
 */
#include "host/countrecord.h"

#include "db/dataset.h"

#include <exception>

namespace host {

TCountRecord::TCountRecord(db::DataSet *dataSet, QObject *parent) : QThread(parent), m_dataSet(dataSet) {}

TCountRecord::~TCountRecord()
{
    requestInterruption();
    wait();
}

void TCountRecord::run()
{
    int count = 0;
    m_count = 0;
    try {
        int row = 0;
        m_dataSet->setCurrentRow(0);
        while (!isInterruptionRequested() && m_dataSet->ensureFetched(row)) {
            m_dataSet->setCurrentRow(row);
            m_count = ++count;
            if (count % ReportEvery == 0)
                emit showCount(count);
            ++row;
        }
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
    }
    // Emitted after an interruption or a caught std::exception too, so the receiver always gets
    // the final count.
    emit showCount(count);
}

} // namespace host
