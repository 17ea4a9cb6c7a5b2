#include "journal/forwardingjournal.h"
#include "postgrescluster.h"
#include "tempdir.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

// The shared journal against a real PostgreSQL server, one cluster for the whole program (it
// runs as one test so the cluster is made once).

namespace {

JournalReading makeReading(const QString& terminal, int n)
{
    JournalReading r;
    r.terminal = terminal;
    r.port = 2;
    r.finished =
        QDateTime::fromString(QStringLiteral("2024-05-01T08:00:00.000Z"), Qt::ISODateWithMs)
            .addSecs(n);
    r.started = r.finished.addMSecs(-1500);
    r.documents = 1;
    r.records = n;
    r.bytes = 5'000'000'000;
    r.sha256 = QStringLiteral("ab%1").arg(n);
    r.text = QStringLiteral("A;%1\r\n\u00e9\u20ac 'q' \"dq\"").arg(n);
    r.mode = QStringLiteral("overwrite");
    r.target = QStringLiteral("/home/u/out.txt");
    r.result = QString::fromUtf16(JournalResult::Pending);
    return r;
}

JournalEvent makeEvent(int n)
{
    return {0,
            QDateTime::fromString(QStringLiteral("2024-05-01T09:00:00.000Z"), Qt::ISODateWithMs)
                .addSecs(n),
            QStringLiteral("clear-all"),
            QStringLiteral("T-01"),
            QString::number(n),
            QStringLiteral("ok")};
}

/// The same reading as listed from elsewhere: everything but the id.
JournalReading withId(JournalReading r, qint64 id)
{
    r.id = id;
    return r;
}

} // namespace

class JournalServer : public TempDirTest
{
protected:
    static void SetUpTestSuite()
    {
        s_cluster = new PostgresCluster;
        if (!s_cluster->create()) {
            s_problem = s_cluster->problem();
            delete s_cluster;
            s_cluster = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
    }

    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_NE(s_cluster, nullptr)
            << "PostgreSQL could not be started: " << s_problem.toStdString();
        static int databases = 0;
        m_database = QStringLiteral("site%1").arg(++databases);
        ASSERT_TRUE(s_cluster->createDatabase(m_database)) << s_cluster->problem().toStdString();
    }
    void TearDown() override
    {
        if (s_cluster != nullptr) {
            QSqlDatabase::removeDatabase(QStringLiteral("check"));
        }
    }

    std::unique_ptr<ForwardingJournal> openPc(const QString& name)
    {
        return std::make_unique<ForwardingJournal>(
            std::make_unique<SqliteJournal>(path(name + QStringLiteral(".sqlite"))),
            s_cluster->url(m_database));
    }

    /// Rows of a query on the server, each as its columns in text.
    QList<QStringList> onServer(const QString& sql)
    {
        QList<QStringList> rows;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
            db.setHostName(s_cluster->socketFolder());
            db.setUserName(QStringLiteral("kolbrin"));
            db.setDatabaseName(m_database);
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i) {
                    row.append(query.value(i).toString());
                }
                rows.append(row);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return rows;
    }

    static PostgresCluster* s_cluster;
    static QString s_problem;
    QString m_database;
};

PostgresCluster* JournalServer::s_cluster = nullptr;
QString JournalServer::s_problem;

TEST_F(JournalServer, ForwardsEveryRowOnceInOrderThroughAnOutage)
{
    const auto pc = openPc(QStringLiteral("pc"));
    ASSERT_EQ(pc->problem(), QString());

    JournalReading first = makeReading(QStringLiteral("T-01"), 1);
    ASSERT_TRUE(pc->addReading(first));
    JournalEvent cleared = makeEvent(1);
    ASSERT_TRUE(pc->addEvent(cleared));
    first.result = QString::fromUtf16(JournalResult::Delivered);
    ASSERT_TRUE(pc->updateReading(first));
    ASSERT_TRUE(pc->forward()) << pc->problem().toStdString();
    EXPECT_EQ(onServer(QStringLiteral("SELECT local_id, result FROM readings")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("delivered")}}));

    // The server goes away: everything is still journaled here and waits.
    ASSERT_TRUE(s_cluster->stop()) << s_cluster->problem().toStdString();
    JournalReading second = makeReading(QStringLiteral("T-02"), 2);
    ASSERT_TRUE(pc->addReading(second)) << pc->problem().toStdString();
    JournalReading third = makeReading(QStringLiteral("T-01"), 3);
    ASSERT_TRUE(pc->addReading(third));
    second.result = QString::fromUtf16(JournalResult::Delivered);
    second.cleared = true;
    ASSERT_TRUE(pc->updateReading(second));
    JournalEvent sent = makeEvent(2);
    ASSERT_TRUE(pc->addEvent(sent));
    EXPECT_FALSE(pc->forward());
    EXPECT_TRUE(pc->problem().contains(QStringLiteral("could not be reached")))
        << pc->problem().toStdString();
    // The history falls back to this PC's journal and says so.
    EXPECT_EQ(pc->readings(), (QList<JournalReading>{third, second, first}));
    EXPECT_TRUE(pc->problem().contains(QStringLiteral("Only this PC's journal is shown")))
        << pc->problem().toStdString();
    EXPECT_EQ(pc->events().size(), 2);

    ASSERT_TRUE(s_cluster->start()) << s_cluster->problem().toStdString();
    ASSERT_TRUE(pc->forward()) << pc->problem().toStdString();
    EXPECT_EQ(pc->problem(), QString());
    EXPECT_TRUE(pc->local().outbox().isEmpty());

    // An acknowledgement lost after the server committed: the rows go again, and replace
    // their copies.
    {
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path(QStringLiteral("pc.sqlite")));
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(QSqlQuery(raw).exec(
            QStringLiteral("INSERT INTO outbox (kind, row_id) VALUES ('reading', 1), ('event', 2), "
                           "('reading', 2)")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    ASSERT_TRUE(pc->forward()) << pc->problem().toStdString();
    // A reading already on the server and updated later: the copy takes the update.
    third.result = QString::fromUtf16(JournalResult::DeliveryFailed);
    ASSERT_TRUE(pc->updateReading(third));
    ASSERT_TRUE(pc->forward()) << pc->problem().toStdString();

    // Each row once, in the order it was first written, in its last state.
    EXPECT_EQ(onServer(QStringLiteral("SELECT local_id, terminal, result, cleared FROM readings "
                                      "ORDER BY id")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("T-01"),
                                   QStringLiteral("delivered"), QStringLiteral("0")},
                                  {QStringLiteral("2"), QStringLiteral("T-02"),
                                   QStringLiteral("delivered"), QStringLiteral("1")},
                                  {QStringLiteral("3"), QStringLiteral("T-01"),
                                   QStringLiteral("delivery-failed"), QStringLiteral("0")}}));
    EXPECT_EQ(onServer(QStringLiteral("SELECT local_id, detail FROM events ORDER BY id")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("1")},
                                  {QStringLiteral("2"), QStringLiteral("2")}}));

    // Listed from the server with the server's ids, every field as written.
    const QList<QStringList> ids =
        onServer(QStringLiteral("SELECT id FROM readings ORDER BY id DESC"));
    ASSERT_EQ(ids.size(), 3);
    const QList<JournalReading> listed = pc->readings();
    EXPECT_EQ(pc->problem(), QString());
    EXPECT_EQ(listed, (QList<JournalReading>{withId(third, ids[0][0].toLongLong()),
                                             withId(second, ids[1][0].toLongLong()),
                                             withId(first, ids[2][0].toLongLong())}));
    EXPECT_EQ(pc->reading(ids[1][0].toLongLong()), withId(second, ids[1][0].toLongLong()));
    EXPECT_EQ(pc->readings(1).size(), 1);
    const QList<JournalEvent> events = pc->events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].detail, sent.detail);
    EXPECT_EQ(events[0].at, sent.at);
}

TEST_F(JournalServer, ListsTheReadingsOfEveryPcWithIdsOfItsOwn)
{
    const auto a = openPc(QStringLiteral("a"));
    const auto b = openPc(QStringLiteral("b"));
    ASSERT_NE(a->local().pcId(), b->local().pcId());
    JournalReading fromA = makeReading(QStringLiteral("T-A"), 1);
    JournalReading fromB = makeReading(QStringLiteral("T-B"), 2);
    ASSERT_TRUE(a->addReading(fromA));
    ASSERT_TRUE(b->addReading(fromB));
    ASSERT_EQ(fromA.id, fromB.id); // both first in their own file

    // Listing forwards this PC's rows first; the other PC's are there once it sent them.
    ASSERT_EQ(a->readings().size(), 1) << a->problem().toStdString();
    ASSERT_TRUE(b->forward()) << b->problem().toStdString();
    for (Journal* journal : {static_cast<Journal*>(a.get()), static_cast<Journal*>(b.get())}) {
        const QList<JournalReading> listed = journal->readings();
        EXPECT_EQ(journal->problem(), QString());
        ASSERT_EQ(listed.size(), 2);
        EXPECT_NE(listed[0].id, listed[1].id);
        QStringList terminals{listed[0].terminal, listed[1].terminal};
        terminals.sort();
        EXPECT_EQ(terminals, (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B")}));
    }
    // The duplicate check stays with what this PC delivered.
    fromB.result = QString::fromUtf16(JournalResult::Delivered);
    ASSERT_TRUE(b->updateReading(fromB));
    EXPECT_EQ(a->lastDelivered(QStringLiteral("T-B")), std::nullopt);
    EXPECT_EQ(b->lastDelivered(QStringLiteral("T-B")), fromB);
}

TEST(JournalServerAddress, ReadsEveryPartOfTheSetting)
{
    QString problem = QStringLiteral("left over");
    const std::optional<JournalServerAddress> address = parseJournalServerAddress(
        QStringLiteral("postgresql://site%20user:p%40ss@db.example:6543/kolbrin"), &problem);
    ASSERT_TRUE(address) << problem.toStdString();
    EXPECT_EQ(*address, (JournalServerAddress{QStringLiteral("site user"), QStringLiteral("p@ss"),
                                              QStringLiteral("db.example"), 6543,
                                              QStringLiteral("kolbrin")}));
    EXPECT_EQ(problem, QString());

    const std::optional<JournalServerAddress> socket = parseJournalServerAddress(
        QStringLiteral("postgresql://u@localhost/j?host=/run/postgresql"), &problem);
    ASSERT_TRUE(socket) << problem.toStdString();
    EXPECT_EQ(socket->host, QStringLiteral("/run/postgresql"));
    EXPECT_EQ(socket->port, 5432);
}

TEST_F(JournalServer, RefusesAMalformedAddressAndKeepsJournalingHere)
{
    const struct
    {
        const char* url;
        const char* reason;
    } cases[] = {
        {"postgres://u@h/db", "must begin with postgresql://"},
        {"postgresql://h/db", "no user is named"},
        {"postgresql://u@h", "no database is named"},
        {"postgresql://u@h/a/b", "no database is named"},
        {"postgresql://u@h:0/db", "port"},
        {"postgresql://u@h:99999/db", "ort"},
        {"postgresql://u@h/db?sslmode=disable", "\"sslmode\" is no known option"},
        {"postgresql://u@h/db?host=relative", "\"host\" is no known option"},
        {"db.example", "must begin with postgresql://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const QString url = QString::fromLatin1(c.url);
        QString problem;
        EXPECT_EQ(parseJournalServerAddress(url, &problem), std::nullopt);
        EXPECT_TRUE(problem.contains(QStringLiteral("JournalDatabase")) && problem.contains(url) &&
                    problem.contains(QString::fromLatin1(c.reason)))
            << problem.toStdString();
    }

    ForwardingJournal journal(std::make_unique<SqliteJournal>(path(QStringLiteral("pc.sqlite"))),
                              QStringLiteral("postgresql://nobody@/db"));
    EXPECT_TRUE(journal.problem().contains(QStringLiteral("JournalDatabase")))
        << journal.problem().toStdString();
    JournalReading r = makeReading(QStringLiteral("T-01"), 1);
    ASSERT_TRUE(journal.addReading(r)) << journal.problem().toStdString();
    EXPECT_FALSE(journal.forward());
    EXPECT_TRUE(journal.problem().contains(QStringLiteral("no host is named")))
        << journal.problem().toStdString();
    EXPECT_EQ(journal.readings(), QList<JournalReading>{r});
    EXPECT_TRUE(journal.problem().contains(QStringLiteral("JournalDatabase")));
}
