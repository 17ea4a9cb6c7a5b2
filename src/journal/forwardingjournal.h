#pragma once

#include "sqlitejournal.h"

#include <QSqlDatabase>
#include <memory>

/// Where a site's shared journal is, as the setting JournalDatabase gives it:
/// postgresql://user[:password]@host[:port]/dbname, or with ?host=/folder for a Unix socket.
struct JournalServerAddress
{
    QString user;
    QString password;
    QString host; ///< a host name, or the folder of a Unix socket
    int port = 5432;
    QString database;

    friend bool operator==(const JournalServerAddress&, const JournalServerAddress&) = default;
};

/// The address in the setting, or nothing with the reason in `problem`.
[[nodiscard]] std::optional<JournalServerAddress> parseJournalServerAddress(const QString& url,
                                                                            QString* problem);

/// The local journal with a copy on a site's PostgreSQL server. Every write goes to the local
/// file only, so nothing in a reading waits on the network; forward() later copies the rows
/// added and changed, in their order, each under this PC's id and its local id, so a copy sent
/// again after a lost answer replaces itself instead of adding a second row. Readings and
/// events are listed from the server, with the server's ids, so every PC's rows are seen; when
/// the server cannot be reached they come from the local file and problem() says so. The
/// appends under way and the last delivered reading of a terminal are this PC's matters and
/// stay local.
class ForwardingJournal : public Journal
{
public:
    /// How many rows one forward() copies at most, so a long backlog does not hold up the
    /// program.
    static constexpr int batchSize = 200;

    ForwardingJournal(std::unique_ptr<SqliteJournal> local, const QString& serverUrl);
    ~ForwardingJournal() override;
    ForwardingJournal(const ForwardingJournal&) = delete;
    ForwardingJournal& operator=(const ForwardingJournal&) = delete;

    [[nodiscard]] SqliteJournal& local() { return *m_local; }

    bool addReading(JournalReading& reading) override;
    bool updateReading(const JournalReading& reading) override;
    bool addEvent(JournalEvent& event) override;
    QList<JournalReading> readings(int limit = 0) override;
    std::optional<JournalReading> reading(qint64 id) override;
    std::optional<JournalReading> lastDelivered(const QString& terminal) override;
    QList<JournalEvent> events(int limit = 0) override;
    bool removeOlderThan(const QDateTime& before) override;
    std::optional<qint64> beginAppend(const QString& path, qint64 length) override;
    bool endAppend(qint64 id) override;
    QList<JournalAppend> pendingAppends() override;
    bool forward() override;
    [[nodiscard]] QString problem() const override { return m_problem; }

private:
    /// Opens the connection and makes the tables when they are missing.
    bool connectServer();
    /// One batch of the outbox, in one server transaction.
    bool forwardBatch(bool& more);
    bool serverFailed(const QString& what, const QString& reason);
    /// Runs `work` on the server, connecting first and once more when a kept connection broke.
    template <typename Work>
    bool onServer(Work work);
    QList<JournalReading> serverReadings(const QString& condition, const QVariantList& values,
                                         int limit, bool& ok);

    std::unique_ptr<SqliteJournal> m_local;
    std::optional<JournalServerAddress> m_address;
    QString m_addressProblem;
    QString m_pcId;
    QString m_connectionName;
    QSqlDatabase m_server;
    QString m_problem;
};
