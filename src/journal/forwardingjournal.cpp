#include "forwardingjournal.h"

#include "journalrows.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>

using namespace JournalRows;

namespace {

/// Seconds a connection attempt may take: the program forwards from its own thread.
constexpr int kConnectTimeoutSeconds = 3;

const QString kSetting = QStringLiteral("JournalDatabase");

/// The tables, made by the first PC that connects; the server's notice that they exist already
/// is not printed.
const QStringList kServerTables = {
    QStringLiteral("SET client_min_messages = warning"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS readings ("
                   "id BIGSERIAL PRIMARY KEY,"
                   "pc TEXT NOT NULL,"
                   "local_id BIGINT NOT NULL,"
                   "terminal TEXT NOT NULL,"
                   "port INTEGER NOT NULL,"
                   "started TEXT NOT NULL,"
                   "finished TEXT NOT NULL,"
                   "documents INTEGER NOT NULL,"
                   "records INTEGER NOT NULL,"
                   "bytes BIGINT NOT NULL,"
                   "sha256 TEXT NOT NULL,"
                   "text TEXT NOT NULL,"
                   "mode TEXT NOT NULL,"
                   "target TEXT NOT NULL,"
                   "result TEXT NOT NULL,"
                   "cleared INTEGER NOT NULL CHECK (cleared IN (0, 1)),"
                   "message TEXT NOT NULL,"
                   "UNIQUE (pc, local_id))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS events ("
                   "id BIGSERIAL PRIMARY KEY,"
                   "pc TEXT NOT NULL,"
                   "local_id BIGINT NOT NULL,"
                   "at TEXT NOT NULL,"
                   "kind TEXT NOT NULL,"
                   "terminal TEXT NOT NULL,"
                   "detail TEXT NOT NULL,"
                   "result TEXT NOT NULL,"
                   "UNIQUE (pc, local_id))"),
};

QString reasonOf(const QSqlError& error)
{
    const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return reason.isEmpty() ? QCoreApplication::translate("ForwardingJournal", "unknown error")
                            : reason.trimmed();
}

QString limitClause(int limit)
{
    return limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString();
}

} // namespace

std::optional<JournalServerAddress> parseJournalServerAddress(const QString& url, QString* problem)
{
    const auto bad = [&](const QString& reason) -> std::optional<JournalServerAddress> {
        if (problem != nullptr) {
            *problem = QCoreApplication::translate(
                           "ForwardingJournal",
                           "The setting %1 (\"%2\") is no valid server address: %3. It "
                           "takes the form postgresql://user[:password]@host[:port]/database.")
                           .arg(kSetting, url, reason);
        }
        return std::nullopt;
    };
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid()) {
        return bad(parsed.errorString());
    }
    if (parsed.scheme() != u"postgresql") {
        return bad(
            QCoreApplication::translate("ForwardingJournal", "it must begin with postgresql://"));
    }
    JournalServerAddress address;
    address.user = parsed.userName(QUrl::FullyDecoded);
    address.password = parsed.password(QUrl::FullyDecoded);
    address.host = parsed.host(QUrl::FullyDecoded);
    if (address.user.isEmpty()) {
        return bad(QCoreApplication::translate("ForwardingJournal", "no user is named"));
    }
    if (parsed.port() == 0) {
        return bad(QCoreApplication::translate("ForwardingJournal",
                                               "the port is no number from 1 to 65535"));
    }
    if (parsed.port() > 0) {
        address.port = parsed.port();
    }
    const QString path = parsed.path(QUrl::FullyDecoded);
    address.database = path.mid(1);
    if (!path.startsWith(u'/') || address.database.isEmpty() || address.database.contains(u'/')) {
        return bad(QCoreApplication::translate("ForwardingJournal",
                                               "no database is named after the host"));
    }
    if (!parsed.fragment().isNull()) {
        return bad(QCoreApplication::translate("ForwardingJournal", "nothing may follow #"));
    }
    const QUrlQuery query(parsed);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != u"host" || value.isEmpty() || !value.startsWith(u'/')) {
            return bad(
                QCoreApplication::translate(
                    "ForwardingJournal", "\"%1\" is no known option (only host=/socket/folder is)")
                    .arg(key));
        }
        address.host = value;
    }
    if (address.host.isEmpty()) {
        return bad(QCoreApplication::translate("ForwardingJournal", "no host is named"));
    }
    if (problem != nullptr) {
        problem->clear();
    }
    return address;
}

ForwardingJournal::ForwardingJournal(std::unique_ptr<SqliteJournal> local, const QString& serverUrl)
    : m_local(std::move(local))
{
    static std::atomic<quint64> instances{0};
    m_connectionName = QStringLiteral("kolbrin-shared-journal-%1").arg(++instances);
    m_address = parseJournalServerAddress(serverUrl, &m_addressProblem);
    m_problem = m_addressProblem;
    if (m_address && m_local->isOpen()) {
        m_pcId = m_local->pcId();
    }
}

ForwardingJournal::~ForwardingJournal()
{
    if (m_server.isValid()) {
        m_server.close();
        m_server = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool ForwardingJournal::serverFailed(const QString& what, const QString& reason)
{
    // `what` is a whole sentence: %1 the server, %2 the reason.
    m_problem = what.arg(m_address ? m_address->host : QString(), reason);
    return false;
}

bool ForwardingJournal::connectServer()
{
    if (!m_address) {
        m_problem = m_addressProblem;
        return false;
    }
    if (m_server.isOpen()) {
        return true;
    }
    const QString cannotReach = QCoreApplication::translate(
        "ForwardingJournal", "The shared journal on %1 could not be reached: %2.");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        return serverFailed(cannotReach,
                            QCoreApplication::translate("ForwardingJournal",
                                                        "Qt's PostgreSQL driver is not installed "
                                                        "(libqt6sql6-psql)"));
    }
    if (m_pcId.isEmpty()) {
        return serverFailed(
            cannotReach, QCoreApplication::translate(
                             "ForwardingJournal", "this PC's id is not in the local journal (%1)")
                             .arg(m_local->problem()));
    }
    if (!m_server.isValid()) {
        m_server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    }
    m_server.setHostName(m_address->host);
    m_server.setPort(m_address->port);
    m_server.setDatabaseName(m_address->database);
    m_server.setUserName(m_address->user);
    m_server.setPassword(m_address->password);
    m_server.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds));
    if (!m_server.open()) {
        return serverFailed(cannotReach, reasonOf(m_server.lastError()));
    }
    for (const QString& statement : kServerTables) {
        QSqlQuery query(m_server);
        if (!query.exec(statement)) {
            const QString reason = reasonOf(query.lastError());
            m_server.close();
            return serverFailed(
                QCoreApplication::translate("ForwardingJournal",
                                            "The shared journal on %1 could not be prepared: %2."),
                reason);
        }
    }
    return true;
}

template <typename Work>
bool ForwardingJournal::onServer(Work work)
{
    // A connection kept from before fails on first use when the server restarted meanwhile;
    // a fresh one is tried once then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool wasOpen = m_server.isOpen();
        if (!connectServer()) {
            return false;
        }
        if (work()) {
            return true;
        }
        m_server.close();
        if (!wasOpen) {
            return false;
        }
    }
    return false;
}

bool ForwardingJournal::forwardBatch(bool& more)
{
    const QList<SqliteJournal::OutboxEntry> entries = m_local->outbox(batchSize);
    more = false;
    if (entries.isEmpty()) {
        if (!m_local->problem().isEmpty() && !m_local->isOpen()) {
            m_problem = m_local->problem();
            return false;
        }
        return true;
    }
    const QString cannotCopy = QCoreApplication::translate(
        "ForwardingJournal", "The shared journal on %1 could not take this PC's rows: %2.");
    const bool sent = onServer([&] {
        if (!m_server.transaction()) {
            serverFailed(cannotCopy, reasonOf(m_server.lastError()));
            return false;
        }
        for (const SqliteJournal::OutboxEntry& entry : entries) {
            QSqlQuery query(m_server);
            if (entry.kind == SqliteJournal::OutboxEntry::Reading) {
                const std::optional<JournalReading> r = m_local->reading(entry.rowId);
                if (!r) {
                    continue; // removed meanwhile: nothing to send
                }
                query.prepare(
                    QStringLiteral("INSERT INTO readings (pc, local_id, %1) VALUES (?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (pc, local_id) "
                                   "DO UPDATE SET terminal = EXCLUDED.terminal, port = "
                                   "EXCLUDED.port, started = EXCLUDED.started, finished = "
                                   "EXCLUDED.finished, documents = EXCLUDED.documents, records = "
                                   "EXCLUDED.records, bytes = EXCLUDED.bytes, sha256 = "
                                   "EXCLUDED.sha256, text = EXCLUDED.text, mode = EXCLUDED.mode, "
                                   "target = EXCLUDED.target, result = EXCLUDED.result, cleared = "
                                   "EXCLUDED.cleared, message = EXCLUDED.message")
                        .arg(readingColumns()));
                query.addBindValue(m_pcId);
                query.addBindValue(qlonglong(r->id));
                bindReading(query, *r);
            } else {
                const std::optional<JournalEvent> e = m_local->event(entry.rowId);
                if (!e) {
                    continue;
                }
                // Events never change: one sent again is already there.
                query.prepare(QStringLiteral(
                    "INSERT INTO events (pc, local_id, at, kind, terminal, detail, result) VALUES "
                    "(?, ?, ?, ?, ?, ?, ?) ON CONFLICT (pc, local_id) DO NOTHING"));
                query.addBindValue(m_pcId);
                query.addBindValue(qlonglong(e->id));
                bindEvent(query, *e);
            }
            if (!query.exec()) {
                serverFailed(cannotCopy, reasonOf(query.lastError()));
                m_server.rollback();
                return false;
            }
        }
        if (!m_server.commit()) {
            serverFailed(cannotCopy, reasonOf(m_server.lastError()));
            return false;
        }
        return true;
    });
    if (!sent) {
        return false;
    }
    // Lost before this point, the rows are sent again and replace their copies.
    if (!m_local->removeFromOutbox(entries)) {
        m_problem = m_local->problem();
        return false;
    }
    more = entries.size() == batchSize;
    return true;
}

bool ForwardingJournal::forward()
{
    if (!m_address) {
        m_problem = m_addressProblem;
        return false;
    }
    bool more = true;
    while (more) {
        if (!forwardBatch(more)) {
            return false;
        }
    }
    m_problem.clear();
    return true;
}

bool ForwardingJournal::addReading(JournalReading& reading)
{
    const bool ok = m_local->addReading(reading);
    m_problem = m_local->problem();
    return ok;
}

bool ForwardingJournal::updateReading(const JournalReading& reading)
{
    const bool ok = m_local->updateReading(reading);
    m_problem = m_local->problem();
    return ok;
}

bool ForwardingJournal::addEvent(JournalEvent& event)
{
    const bool ok = m_local->addEvent(event);
    m_problem = m_local->problem();
    return ok;
}

QList<JournalReading> ForwardingJournal::serverReadings(const QString& condition,
                                                        const QVariantList& values, int limit,
                                                        bool& ok)
{
    QList<JournalReading> result;
    // What is written here is listed too, as far as it can be sent now.
    ok = forward() && onServer([&] {
             result.clear();
             QSqlQuery query(m_server);
             query.setForwardOnly(true);
             query.prepare(QStringLiteral("SELECT id, %1 FROM readings %2 ORDER BY id DESC%3")
                               .arg(readingColumns(), condition, limitClause(limit)));
             for (const QVariant& value : values) {
                 query.addBindValue(value);
             }
             if (!query.exec()) {
                 serverFailed(
                     QCoreApplication::translate("ForwardingJournal",
                                                 "The shared journal on %1 could not be read: %2."),
                     reasonOf(query.lastError()));
                 return false;
             }
             while (query.next()) {
                 result.append(readingFrom(query));
             }
             return true;
         });
    return result;
}

/// Appended to the reason a read from the server failed, when the local file answers instead.
static QString fallbackNote(const QString& problem)
{
    return QCoreApplication::translate("ForwardingJournal", "%1 Only this PC's journal is shown.")
        .arg(problem);
}

QList<JournalReading> ForwardingJournal::readings(int limit)
{
    bool ok = false;
    QList<JournalReading> result = serverReadings({}, {}, limit, ok);
    if (ok) {
        return result;
    }
    const QString why = m_problem;
    result = m_local->readings(limit);
    m_problem = fallbackNote(why);
    return result;
}

std::optional<JournalReading> ForwardingJournal::reading(qint64 id)
{
    bool ok = false;
    const QList<JournalReading> found =
        serverReadings(QStringLiteral("WHERE id = ?"), {qlonglong(id)}, 1, ok);
    if (ok) {
        return found.isEmpty() ? std::nullopt : std::optional(found.first());
    }
    const QString why = m_problem;
    std::optional<JournalReading> local = m_local->reading(id);
    m_problem = fallbackNote(why);
    return local;
}

std::optional<JournalReading> ForwardingJournal::lastDelivered(const QString& terminal)
{
    // The duplicate check compares with what this PC delivered, even without the server.
    return m_local->lastDelivered(terminal);
}

QList<JournalEvent> ForwardingJournal::events(int limit)
{
    QList<JournalEvent> result;
    const bool ok = forward() && onServer([&] {
                        result.clear();
                        QSqlQuery query(m_server);
                        query.setForwardOnly(true);
                        if (!query.exec(QStringLiteral("SELECT id, at, kind, terminal, detail, "
                                                       "result FROM events ORDER BY id DESC") +
                                        limitClause(limit))) {
                            serverFailed(QCoreApplication::translate(
                                             "ForwardingJournal",
                                             "The shared journal on %1 could not be read: %2."),
                                         reasonOf(query.lastError()));
                            return false;
                        }
                        while (query.next()) {
                            result.append(eventFrom(query));
                        }
                        return true;
                    });
    if (ok) {
        return result;
    }
    const QString why = m_problem;
    result = m_local->events(limit);
    m_problem = fallbackNote(why);
    return result;
}

bool ForwardingJournal::removeOlderThan(const QDateTime& before)
{
    // The local file only: the site decides how long the shared journal keeps its rows.
    const bool ok = m_local->removeOlderThan(before);
    m_problem = m_local->problem();
    return ok;
}

std::optional<qint64> ForwardingJournal::beginAppend(const QString& path, qint64 length)
{
    std::optional<qint64> id = m_local->beginAppend(path, length);
    m_problem = m_local->problem();
    return id;
}

bool ForwardingJournal::endAppend(qint64 id)
{
    const bool ok = m_local->endAppend(id);
    m_problem = m_local->problem();
    return ok;
}

QList<JournalAppend> ForwardingJournal::pendingAppends()
{
    QList<JournalAppend> result = m_local->pendingAppends();
    m_problem = m_local->problem();
    return result;
}
