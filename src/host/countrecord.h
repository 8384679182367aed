#pragma once

#include <QString>
#include <QThread>
#include <atomic>

namespace db {
class DataSet;
}

namespace host {

// Walks a data set to its end on a worker thread and counts its rows, reading every
// outstanding packet on the way. The data set belongs to this thread until finished();
// the caller keeps its views off it meanwhile.
//
// showCount() is emitted every 500 rows and once at the end (also after an abort, with the
// rows counted so far). Connect it queued: it is emitted on the worker thread.
class TCountRecord : public QThread {
    Q_OBJECT

public:
    static constexpr int ReportEvery = 500;

    explicit TCountRecord(db::DataSet *dataSet, QObject *parent = nullptr);
    // Asks the walk to stop and waits for it.
    ~TCountRecord() override;

    int count() const { return m_count.load(); }
    // The fetch error that ended the walk early, empty when none.
    QString error() const { return m_error; }

signals:
    void showCount(int count);

protected:
    void run() override;

private:
    db::DataSet *m_dataSet;
    std::atomic<int> m_count{0};
    QString m_error; // written by the worker, read after it has finished
};

} // namespace host
