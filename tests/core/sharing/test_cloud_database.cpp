#include "output/resume_export_snapshot.h"
#include "output/resume_pdf_generator.h"
#include "platform/safe_files.h"
#include "sharing/cloud_configuration.h"
#include "sharing/morvessa_cloud_service.h"
#include "sharing/morvessa_push_journal.h"
#include "sharing/morvessa_sharing.h"
#include "sharing/postgres_cloud_database.h"
#include "store/instance_lock.h"
#include "store/model_container.h"
#include "store/model_context.h"
#include "store/store_location.h"
#include "support/backup_folder_helpers.h"
#include "support/cloud_test_database.h"
#include "support/pdf_tools.h"
#include "support/resume_fixtures.h"
#include "support/stdout_capture.h"
#include "support/test_home.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <csignal>

using namespace quillora;

namespace {

const QString kTable = QStringLiteral("\"QuilloraResume\"");

QString accessAdvice() {
    return QStringLiteral("This build does not have access to CloudKit container ") %
           cloudContainerIdentifier() %
           QStringLiteral(
               ". Check the app's iCloud capability, entitlements, and signing team on this device.");
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename T> QString failureText(const CloudResult<T>& result) {
    return result ? QString() : localizedDescription(result.failure());
}

// The real database, with something else done on the caller's thread as a connection is made:
// there, the push has rendered its PDF and the upload has not read it yet.
class DatabaseMeanwhile final : public CloudDatabase {
public:
    explicit DatabaseMeanwhile(std::function<void()> meanwhile)
        : m_meanwhile(std::move(meanwhile)) {}
    CloudResult<CKAccountStatus> accountStatus() override {
        m_meanwhile();
        return m_real.accountStatus();
    }
    CloudResult<CloudRecord> save(const CloudRecord& record, bool& mayHaveSaved) override {
        return m_real.save(record, mayHaveSaved);
    }
    CloudResult<CloudRecord> fetch(const QString& recordName) override { return m_real.fetch(recordName); }
    CloudResult<QString> deleteRecord(const QString& recordName) override {
        return m_real.deleteRecord(recordName);
    }

private:
    PostgresCloudDatabase m_real{test::CloudTestDatabase::connectionString()};
    std::function<void()> m_meanwhile;
};

MorvessaCloudService serviceFor(const QString& connectionString) {
    return MorvessaCloudService(
        [connectionString] { return std::make_unique<PostgresCloudDatabase>(connectionString); });
}

} // namespace

// The cloud service against a real PostgreSQL server (test.sh starts a throw-away one).
class TestCloudDatabase final : public QObject {
    Q_OBJECT

private:
    test::CloudTestDatabase m_db;
    ResumePtr m_resume = test::makeFullResume();
    QString m_pdf;

    int rowCount() {
        return m_db.rows(QStringLiteral("SELECT count(*) FROM ") + kTable).value(0).value(0).toInt();
    }
    QStringList payloadFiles() const {
        return QDir(MorvessaCloudService::temporaryFolder()).entryList(QDir::Files | QDir::Hidden);
    }
    CloudResult<QString> upload(const MorvessaCloudService& service, QStringList* lines = nullptr) {
        const MorvessaResumePayload payload = MorvessaCloudService::makePayload(*m_resume);
        std::optional<CloudResult<QString>> result;
        const QStringList printed = test::printedBy(
            [&] { result = service.upload(payload, m_pdf, MorvessaCloudService::newRecordName()); });
        if (lines)
            *lines = printed;
        return *result;
    }
    // How many of the app's statements of that kind are in the server's hands, or wait for a lock.
    int appStatements(const char* condition) {
        return m_db
            .rows(
                QStringLiteral("SELECT pg_stat_clear_snapshot(); SELECT count(*) FROM pg_stat_activity WHERE "
                               "application_name = 'Quillora' AND datname = current_database() AND ") +
                QLatin1String(condition))
            .value(0)
            .value(0)
            .toInt();
    }
    int insertsWaitingForALock() {
        return appStatements("wait_event_type = 'Lock' AND query LIKE 'INSERT INTO %'");
    }
    void lockTable() {
        QCOMPARE(m_db.exec(QStringLiteral("BEGIN; LOCK TABLE ") + kTable +
                           QStringLiteral(" IN ACCESS EXCLUSIVE MODE")),
                 QString());
    }
    // Makes the table the way the service does, as the administrator.
    void createTable() {
        PostgresCloudDatabase admin(test::CloudTestDatabase::connectionString());
        const CloudResult<CloudRecord> none = admin.fetch(QStringLiteral("none"));
        QVERIFY(!none);
        QCOMPARE(std::get<CKError>(none.failure()).code, int(CKError::unknownItem));
    }

private slots:
    void initTestCase() {
        QUILLORA_REQUIRE_CLOUD_DATABASE(m_db);
        qputenv(kCloudDatabaseVariable, test::CloudTestDatabase::connectionString().toUtf8());
        // The server's messages are compared below: have them in English whatever the machine's locale.
        QCOMPARE(m_db.exec(
                     QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET lc_messages = ''C''', "
                                    "current_database()); END $$")),
                 QString());
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable); // it holds grants to the roles
        for (const char* role : {"quillora_reader", "quillora_writer"}) {
            m_db.exec(QStringLiteral("DROP ROLE IF EXISTS ") + QLatin1String(role));
            QCOMPARE(
                m_db.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'secret'").arg(QLatin1String(role))),
                QString());
        }
        const ResumeExportSnapshot snapshot(*m_resume);
        const Result<QString> pdf = ResumePDFGenerator::exportPDF(
            snapshot, BackgroundShapeType::circles, BackgroundColorTheme::pastel, ResumeLayoutMode::creative);
        QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
        m_pdf = *pdf;
    }

    void init() {
        m_db.exec(QStringLiteral("ROLLBACK")); // a lock a failed test left
        QFile::remove(morvessaPushJournal::path());
        QCOMPARE(m_db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable), QString());
        // An empty name would be the working directory.
        QVERIFY(!MorvessaCloudService::temporaryFolder().isEmpty());
        QDir(MorvessaCloudService::temporaryFolder()).removeRecursively();
    }

    // The table is made when missing and gets one row with the four fields and both assets.
    void uploadWritesOneRow() {
        const MorvessaCloudService service;
        QStringList lines;
        const CloudResult<QString> uploaded = upload(service, &lines);
        QVERIFY2(uploaded, qPrintable(failureText(uploaded)));
        const QString name = uploaded.value();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(name)
                    .hasMatch());
        QCOMPARE(lines, (QStringList{
                            QStringLiteral("☁️ CloudKit write access available for container: ") +
                                cloudContainerIdentifier(),
                            QStringLiteral("☁️ CloudKit read-after-write verified: ") + name,
                            QStringLiteral("✅ CloudKit save SUCCESS: ") + name,
                        }));

        const auto rows =
            m_db.rows(QStringLiteral("SELECT \"recordName\", \"exportId\", \"title\", \"fullName\", "
                                     "extract(epoch FROM now() - \"exportedAt\"), \"pdf\", \"json\" FROM ") +
                      kTable);
        QCOMPARE(rows.size(), 1);
        const QList<QByteArray>& row = rows.first();
        QCOMPARE(QString::fromUtf8(row[0]), name);
        QCOMPARE(QString::fromUtf8(row[2]), QStringLiteral("Design Résumé"));
        QCOMPARE(QString::fromUtf8(row[3]), QStringLiteral("Zoë Ångström"));
        QVERIFY(qAbs(row[4].toDouble()) < 60);
        QCOMPARE(row[5], fileBytes(m_pdf));
        QVERIFY(row[5].startsWith("%PDF-"));

        // The JSON asset is the payload document, byte for byte, named by its own export id.
        const Result<MorvessaResumePayload> payload = decodeMorvessaPayload(row[6]);
        QVERIFY2(payload.ok(), qPrintable(payload.error()));
        QCOMPARE(encodeMorvessaPayload(*payload), row[6]);
        QCOMPARE(QString::fromUtf8(row[1]), payload->exportId);
        QVERIFY(payload->exportId != name);
        MorvessaResumePayload expected = MorvessaCloudService::makePayload(*m_resume);
        expected.exportId = payload->exportId;
        expected.exportedAt = payload->exportedAt;
        QCOMPARE(*payload, expected);

        QVERIFY(payloadFiles().isEmpty());
        QVERIFY(QFile::exists(m_pdf)); // the caller's file stays
    }

    void twoUploadsMakeTwoRows() {
        const MorvessaCloudService service;
        const CloudResult<QString> first = upload(service);
        const CloudResult<QString> second = upload(service); // the folder exists by now
        QVERIFY(first && second);
        QVERIFY(first.value() != second.value());
        QCOMPARE(rowCount(), 2);
        QCOMPARE(
            m_db.rows(QStringLiteral("SELECT count(DISTINCT \"exportId\") FROM ") + kTable).value(0).value(0),
            QByteArray("2"));
        QVERIFY(payloadFiles().isEmpty());
    }

    void deleteRemovesTheRow() {
        const MorvessaCloudService service;
        const CloudResult<QString> kept = upload(service);
        const CloudResult<QString> removed = upload(service);
        QVERIFY(kept && removed);
        const QStringList lines = test::printedBy([&] { QVERIFY(service.deleteRecord(removed.value())); });
        QCOMPARE(lines.last(), QStringLiteral("🗑️ Deleted record: ") + removed.value());
        QCOMPARE(m_db.rows(QStringLiteral("SELECT \"recordName\" FROM ") + kTable),
                 (QList<QList<QByteArray>>{{kept.value().toUtf8()}}));

        // Gone already (removed by someone else): still a success, so the résumé can be pushed again.
        const QStringList again = test::printedBy([&] { QVERIFY(service.deleteRecord(removed.value())); });
        QCOMPARE(again.last(), QStringLiteral("🗑️ Record already removed: ") + removed.value());
        QCOMPARE(rowCount(), 1);
    }

    void accountStatus_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("text");
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QTest::newRow("not configured")
            << QString()
            << "The connection to the recruiting network is not set. Set the QUILLORA_CLOUD_DATABASE "
               "environment variable to its database's connection string (see the README).";
        QTest::newRow("unreachable") << QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres").arg(port)
                                     << "iCloud is temporarily unavailable.";
        QTest::newRow("wrong password") << test::CloudTestDatabase::connectionString(
                                               QStringLiteral("quillora_reader"), QStringLiteral("wrong"))
                                        << "iCloud is not signed in on this device.";
        QTest::newRow("unknown role")
            << test::CloudTestDatabase::connectionString(QStringLiteral("nobody_here"), QStringLiteral("x"))
            << "iCloud is not signed in on this device.";
        // libpq's own explanation follows, in the machine's language.
        QTest::newRow("unreadable connection string")
            << QStringLiteral("host=localhost nonsense")
            << "The cloud database connection string cannot be read: ";
    }
    // Nothing is written when the account cannot write; both operations report the same text.
    void accountStatus() {
        QFETCH(QString, connection);
        QFETCH(QString, text);
        qputenv(kCloudDatabaseVariable, connection.toUtf8());
        const MorvessaCloudService service;
        QStringList lines;
        const CloudResult<QString> uploaded = upload(service, &lines);
        qputenv(kCloudDatabaseVariable, test::CloudTestDatabase::connectionString().toUtf8());
        QVERIFY(!uploaded);
        const auto matches = [&text](const QString& shown) {
            return text.endsWith(QStringLiteral(": ")) ? shown.startsWith(text) && shown.size() > text.size()
                                                       : shown == text;
        };
        QVERIFY2(matches(localizedDescription(uploaded.failure())),
                 qPrintable(localizedDescription(uploaded.failure())));
        QVERIFY(lines.isEmpty());
        QVERIFY(!QFile::exists(MorvessaCloudService::temporaryFolder()));
        QCOMPARE(
            m_db.rows(QStringLiteral("SELECT to_regclass('\"QuilloraResume\"') IS NULL")).value(0).value(0),
            QByteArray("t"));

        const CloudResult<Done> deleted = serviceFor(connection).deleteRecord(QStringLiteral("ANY"));
        QVERIFY(!deleted);
        QVERIFY(matches(localizedDescription(deleted.failure())));
    }

    // A role that may only read: the save is refused, nothing stays behind.
    void permissionDenied() {
        createTable();
        QCOMPARE(
            m_db.exec(QStringLiteral("GRANT SELECT ON ") + kTable + QStringLiteral(" TO quillora_reader")),
            QString());
        const MorvessaCloudService reader = serviceFor(test::CloudTestDatabase::connectionString(
            QStringLiteral("quillora_reader"), QStringLiteral("secret")));
        QStringList lines;
        const CloudResult<QString> uploaded = upload(reader, &lines);
        QVERIFY(!uploaded);
        QCOMPARE(localizedDescription(uploaded.failure()), accessAdvice());
        QCOMPARE(lines.last(),
                 QStringLiteral("❌ CloudKit save FAILED: permission denied for table QuilloraResume"));
        QCOMPARE(rowCount(), 0);
        QVERIFY(payloadFiles().isEmpty());

        const CloudResult<QString> published = upload(MorvessaCloudService());
        QVERIFY(published);
        std::optional<CloudResult<Done>> deleted;
        lines = test::printedBy([&] { deleted = reader.deleteRecord(published.value()); });
        QCOMPARE(localizedDescription(deleted->failure()), accessAdvice());
        QCOMPARE(lines.last(), QStringLiteral("❌ Delete FAILED: permission denied for table QuilloraResume"));
        QCOMPARE(rowCount(), 1);
    }

    // The record is written but cannot be read back: the upload fails and withdraws it.
    void failedReadAfterWriteLeavesNoRow() {
        createTable();
        QCOMPARE(m_db.exec(QStringLiteral("GRANT INSERT, DELETE, SELECT (\"recordName\") ON ") + kTable +
                           QStringLiteral(" TO quillora_writer")),
                 QString());
        const MorvessaCloudService writer = serviceFor(test::CloudTestDatabase::connectionString(
            QStringLiteral("quillora_writer"), QStringLiteral("secret")));
        QStringList lines;
        const CloudResult<QString> uploaded = upload(writer, &lines);
        QVERIFY(!uploaded);
        QCOMPARE(localizedDescription(uploaded.failure()), accessAdvice());
        QCOMPARE(lines.size(), 4);
        QCOMPARE(
            lines[1],
            QStringLiteral("❌ CloudKit read-after-write FAILED: permission denied for table QuilloraResume"));
        QVERIFY(lines[2].startsWith(QStringLiteral("🗑️ Deleted record: ")));
        QCOMPARE(lines[3], QStringLiteral("❌ CloudKit save FAILED: ") + accessAdvice());
        QCOMPARE(rowCount(), 0);
        QVERIFY(payloadFiles().isEmpty());
    }

    // A table of that name that is not ours: the database's own message reaches the user.
    void otherDatabaseErrorsShowTheServersMessage() {
        QCOMPARE(
            m_db.exec(QStringLiteral("CREATE TABLE ") + kTable + QStringLiteral(" (\"recordName\" text)")),
            QString());
        QStringList lines;
        const CloudResult<QString> uploaded = upload(MorvessaCloudService(), &lines);
        QVERIFY(!uploaded);
        const QString serverMessage =
            QStringLiteral("column \"exportId\" of relation \"QuilloraResume\" does not exist");
        QCOMPARE(uploaded.failure(), CloudFailure(QuilloraCloudKitError::ckError(
                                         CKError{CKError::internalError, serverMessage})));
        QCOMPARE(localizedDescription(uploaded.failure()), serverMessage);
        QCOMPARE(lines.last(), QStringLiteral("❌ CloudKit save FAILED: ") + serverMessage);
        QVERIFY(payloadFiles().isEmpty());
    }

    void noTextQuotesThePassword_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("password"); // as it stands in the string
        QTest::addColumn<QString>("text");
        const QString unreadable = QStringLiteral("The cloud database connection string cannot be read: ");
        const QString badEscape =
            unreadable + QStringLiteral("a \"%\" is not followed by two hexadecimal digits.");
        const QString noEquals = unreadable + QStringLiteral("a key is not followed by \"=\".");
        QTest::newRow("URI with a broken escape")
            << QStringLiteral("postgresql://quillora:Pw-31887%zz8648a411c714f-secret@127.0.0.1:5432/network")
            << QStringLiteral("Pw-31887%zz8648a411c714f-secret") << badEscape;
        QTest::newRow("URI with a quote and a broken escape")
            << QStringLiteral("postgresql://quillora:Pw-12\"34-secret%zz@127.0.0.1/network")
            << QStringLiteral("Pw-12\"34-secret%zz") << badEscape;
        QTest::newRow("URI with an escaped zero")
            << QStringLiteral("postgresql://quillora:Pw-7%00«q»@127.0.0.1/network")
            << QStringLiteral("Pw-7%00«q»")
            << unreadable + QStringLiteral("it holds the forbidden escape %00.");
        QTest::newRow("URI parameter with two =")
            << QStringLiteral("postgresql://quillora@127.0.0.1/network?password=Pw-é'9\"k%41=x")
            << QStringLiteral("Pw-é'9\"k%41=x")
            << unreadable + QStringLiteral("a query parameter has more than one \"=\".");
        QTest::newRow("URI with an open bracket")
            << QStringLiteral("postgresql://quillora:Pw-ö\"7\\x%41@[::1/network")
            << QStringLiteral("Pw-ö\"7\\x%41")
            << unreadable + QStringLiteral("an IPv6 host address has no closing \"]\".");
        QTest::newRow("URI parameter unknown")
            << QStringLiteral("postgresql://127.0.0.1/network?user=quillora&pässwörd=Pw-'9\"q")
            << QStringLiteral("pässwörd=Pw-'9\"q")
            << unreadable +
                   QStringLiteral("a query parameter names an option the database library does not know.");
        QTest::newRow("URI cut short by a slash")
            << QStringLiteral("postgresql://quillora:Pw9f3k/secret-31887@127.0.0.1:5432/network")
            << QStringLiteral("Pw9f3k/secret-31887") << QStringLiteral("iCloud is temporarily unavailable.");
        QTest::newRow("key=value with a space")
            << QStringLiteral("host=127.0.0.1 user=quillora password=Pw-4410 4410-secret dbname=network")
            << QStringLiteral("Pw-4410 4410-secret") << noEquals;
        QTest::newRow("key=value with a space and a quote")
            << QStringLiteral(
                   "host=127.0.0.1 dbname=network user=quillora password=Pw-1234 5678\"tail-secret")
            << QStringLiteral("Pw-1234 5678\"tail-secret") << noEquals;
        QTest::newRow("key=value with an unknown key")
            << QStringLiteral("host=127.0.0.1 password=Pw-ü\\ 'k7 Zq8w-Rt=x%4é dbname=network")
            << QStringLiteral("Pw-ü\\ 'k7 Zq8w-Rt=x%4é")
            << unreadable + QStringLiteral("it names an option the database library does not know.");
        QTest::newRow("key=value with an open quote")
            << QStringLiteral("host=127.0.0.1 dbname=network password='Pw-\\\"q€ k=1%zz")
            << QStringLiteral("'Pw-\\\"q€ k=1%zz")
            << unreadable + QStringLiteral("a quoted value has no closing quote.");
        // Read, but refused before connecting: libpq's explanation would quote the value.
        QTest::newRow("password pasted as the SSL mode")
            << QStringLiteral("host=127.0.0.1 dbname=network user=quillora sslmode='Pw-é\"q\\\\ 7=%'")
            << QStringLiteral("Pw-é\"q\\\\ 7=%")
            << QStringLiteral("The cloud database could not be reached: an option of the connection string "
                              "has a value the database library does not accept.");
        QTest::newRow("more ports than hosts")
            << QStringLiteral(
                   "host=127.0.0.1,127.0.0.2 port=5432,5433,5434 password=Pw-\"9\\ k' dbname=network")
            << QStringLiteral("Pw-\"9\\ k'")
            << QStringLiteral(
                   "The cloud database could not be reached: the connection string does not give as "
                   "many ports or host addresses as hosts.");
    }
    // A connection string that cannot be used is explained without quoting any of it: whatever
    // characters the password has, no four of them in a row are shown or printed.
    void noTextQuotesThePassword() {
        QFETCH(QString, connection);
        QFETCH(QString, password);
        QFETCH(QString, text);
        qputenv(kCloudDatabaseVariable, connection.toUtf8());
        test::StdoutCapture errors(STDERR_FILENO);
        QStringList lines;
        const CloudResult<QString> uploaded = upload(MorvessaCloudService(), &lines);
        std::optional<CloudResult<Done>> deleted;
        lines +=
            test::printedBy([&] { deleted = MorvessaCloudService().deleteRecord(QStringLiteral("ANY")); });
        lines += errors.lines();
        qputenv(kCloudDatabaseVariable, test::CloudTestDatabase::connectionString().toUtf8());
        QVERIFY(!uploaded && !*deleted);
        const QString shown = localizedDescription(uploaded.failure());
        for (const QString& said : QStringList{shown, localizedDescription(deleted->failure())} + lines) {
            qsizetype longest = 0; // the longest run of the password's characters in `said`
            for (qsizetype at = 0; at < password.size(); ++at) {
                while (at + longest < password.size() && said.contains(password.mid(at, longest + 1)))
                    ++longest;
            }
            QVERIFY2(longest < 4,
                     qPrintable(QStringLiteral("%1 characters of the password in: ").arg(longest) + said));
        }
        QCOMPARE(shown, text);
        QCOMPARE(localizedDescription(deleted->failure()), text);
    }

    // Nothing answers: the call ends at the app's own limit, whatever the string says.
    void aServerThatNeverAnswersCannotHoldAPush() {
        QTcpServer silent; // the system accepts the connections; nothing is ever read or written
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString connection =
            QStringLiteral("host=127.0.0.1 port=%1 dbname=network user=quillora connect_timeout=0")
                .arg(silent.serverPort());
        const MorvessaCloudService service([connection] {
            return std::make_unique<PostgresCloudDatabase>(connection, std::chrono::milliseconds(300));
        });
        const CloudResult<QString> uploaded = upload(service);
        QVERIFY(!uploaded);
        QCOMPARE(localizedDescription(uploaded.failure()),
                 QStringLiteral("iCloud is temporarily unavailable."));
        const CloudResult<Done> deleted = service.deleteRecord(QStringLiteral("ANY"));
        QCOMPARE(localizedDescription(deleted.failure()),
                 QStringLiteral("iCloud is temporarily unavailable."));
        QVERIFY(payloadFiles().isEmpty());
    }

    // A statement the server does not answer (here: held up by a lock) ends at the limit too, and
    // the server drops it rather than saving the record after the user was told it failed.
    void aStatementThatNeverEndsCannotHoldAPush() {
        createTable();
        QCOMPARE(m_db.exec(QStringLiteral("BEGIN; LOCK TABLE ") + kTable +
                           QStringLiteral(" IN ACCESS EXCLUSIVE MODE")),
                 QString());
        const QString connection = test::CloudTestDatabase::connectionString();
        const MorvessaCloudService service([connection] {
            return std::make_unique<PostgresCloudDatabase>(connection, std::chrono::milliseconds(1500));
        });
        QStringList lines;
        const CloudResult<QString> uploaded = upload(service, &lines);
        QVERIFY(!uploaded);
        const QString late = QStringLiteral("The cloud database did not answer in time.");
        QCOMPARE(localizedDescription(uploaded.failure()), late);
        QCOMPARE(lines.last(), QStringLiteral("❌ CloudKit save FAILED: ") + late);
        // The abandoned statement ends on the server as well before the lock is let go.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_db.rows(QStringLiteral(
                          "SELECT pg_stat_clear_snapshot(); SELECT count(*) FROM pg_stat_activity WHERE "
                          "query LIKE 'INSERT INTO %' AND state = 'active'"))
                .value(0)
                .value(0),
            QByteArray("0"), 30000);
        QCOMPARE(m_db.exec(QStringLiteral("ROLLBACK")), QString());
        QCOMPARE(rowCount(), 0);
        QVERIFY(payloadFiles().isEmpty());
    }

    // A push killed while its insert waits on the server (here: for a lock) publishes nothing the
    // app cannot take down. The résumé had the record name, in the store, before the insert was
    // sent; the server drops the insert of a client that has gone instead of finishing it; and the
    // next start clears the name, whose record never came, and removes the payload file the
    // upload left in the temporary folder.
    void aPushKilledWhileItsInsertWaitsLeavesNothingBehind() {
        createTable();
        const QString storePath = QDir::tempPath() + QStringLiteral("/killed-push/default.store");
        QVERIFY(QDir().mkpath(QFileInfo(storePath).absolutePath()));
        {
            auto store = std::move(ModelContainer::open(storePath)).value();
            ResumePtr resume = test::makeFullResume();
            resume->setMorvessaRecordName(std::nullopt);
            store->mainContext().insert(resume);
            QVERIFY(store->mainContext().save().ok());
        }
        lockTable();
        QProcess push;
        push.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        push.start(QStringLiteral(QUILLORA_PUSHING_APP), {storePath});
        QVERIFY(push.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(insertsWaitingForALock(), 1, 60000);
        ::kill(pid_t(push.processId()), SIGKILL);
        QVERIFY(push.waitForFinished());
        QVERIFY(!push.readAllStandardOutput().contains("finished"));
        QCOMPARE(m_db.exec(QStringLiteral("COMMIT")), QString()); // the insert gets its lock now
        QTRY_COMPARE_WITH_TIMEOUT(appStatements("true"), 0, 30000);
        QCOMPARE(rowCount(), 0);

        auto store = std::move(ModelContainer::open(storePath)).value();
        ModelContext& context = store->mainContext();
        context.setAutosaveEnabled(false);
        const ResumePtr resume = context.fetchResumes()->first();
        const std::optional<QString> name = resume->morvessaRecordName();
        QVERIFY(name.has_value());
        QCOMPARE(morvessaPushJournal::names(), QStringList{*name});
        const QStringList left = payloadFiles();
        QCOMPARE(left.size(), 1);
        const QString payload = QDir(MorvessaCloudService::temporaryFolder()).filePath(left.first());
        QVERIFY(test::setModifiedSecondsAgo(payload, 120));

        // The next start.
        QCOMPARE(files::removeLeftoverTemporaryFiles(MorvessaCloudService::temporaryFolder(),
                                                     &MorvessaCloudService::isPayloadFileName),
                 1);
        QVERIFY(payloadFiles().isEmpty());
        const QFuture<void> settled = settleInterruptedMorvessaPushes(MorvessaCloudService(), context);
        QTRY_VERIFY(settled.isFinished() && morvessaPushJournal::names().isEmpty());
        QVERIFY(!resume->morvessaRecordName());
        QVERIFY(!context.hasChanges());
        QCOMPARE(rowCount(), 0);
    }

    // A résumé deleted while its push waits: the insert lands, and the push takes the row down
    // again, since no résumé holds its name.
    void aResumeDeletedDuringItsPushLeavesNoRow() {
        createTable();
        auto store = std::move(ModelContainer::inMemory()).value();
        ModelContext& context = store->mainContext();
        context.setAutosaveEnabled(false);
        ResumePtr resume = test::makeFullResume();
        resume->setMorvessaRecordName(std::nullopt);
        context.insert(resume);
        QVERIFY(context.save().ok());
        lockTable();
        QObject screen;
        bool called = false;
        const QFuture<void> push =
            pushResumeToMorvessa(MorvessaCloudService(), &screen, resume, MorvessaPDFStyle{}, {},
                                 [&](Result<QString>) { called = true; });
        QTRY_COMPARE_WITH_TIMEOUT(insertsWaitingForALock(), 1, 60000);
        context.deleteRecord(resume);
        QVERIFY(context.save().ok());
        resume.reset();
        QCOMPARE(m_db.exec(QStringLiteral("COMMIT")), QString());
        QTRY_VERIFY_WITH_TIMEOUT(push.isFinished(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(morvessaPushJournal::names().isEmpty(), 30000);
        QCOMPARE(rowCount(), 0);
        QVERIFY(!called);
    }

    // Every new résumé is called "My Résumé": another one exported while a push connects does
    // not reach the pushed record, which holds the PDF the push rendered for its own résumé.
    void aPushPublishesItsOwnResumesPDF() {
        auto store = std::move(ModelContainer::inMemory()).value();
        ModelContext& context = store->mainContext();
        context.setAutosaveEnabled(false);
        ResumePtr pushed = test::makeFullResume();
        pushed->setMorvessaRecordName(std::nullopt);
        pushed->setTitle(QStringLiteral("My Résumé"));
        pushed->setFullName(QStringLiteral("Pushed Person"));
        context.insert(pushed);
        QVERIFY(context.save().ok());
        ResumeExportSnapshot other(*pushed);
        other.m_fullName = QStringLiteral("Exported Meanwhile");

        const MorvessaPDFStyle style;
        QByteArray rendered; // what the push rendered, as it stood before the other export
        QString exported;
        const MorvessaCloudService service([&] {
            return std::make_unique<DatabaseMeanwhile>([&] {
                QDirIterator pdfs(QDir::tempPath(), {QStringLiteral("My Résumé.pdf")}, QDir::Files,
                                  QDirIterator::Subdirectories);
                QStringList found;
                while (pdfs.hasNext())
                    found << pdfs.next();
                if (found.size() == 1)
                    rendered = fileBytes(found.first());
                const Result<QString> made =
                    ResumePDFGenerator::exportPDF(other, style.shape, style.theme, style.mode);
                exported = made.ok() ? made.value() : QString();
            });
        });
        const auto exportFolders = [] {
            return QDir(QDir::tempPath())
                .entryList({ResumePDFGenerator::privateFolderPrefix() + u'*'})
                .size();
        };
        const qsizetype foldersBefore = exportFolders();
        QObject screen;
        std::optional<Result<QString>> done;
        const QFuture<void> push = pushResumeToMorvessa(service, &screen, pushed, style, {},
                                                        [&](Result<QString> result) { done = result; });
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), 60000);
        QVERIFY2(done->ok(), qPrintable(done->error()));
        QVERIFY(!exported.isEmpty());
        QCOMPARE(QFileInfo(exported).fileName(), QStringLiteral("My Résumé.pdf"));

        const auto rows =
            m_db.rows(QStringLiteral("SELECT \"pdf\" FROM ") + kTable +
                      QStringLiteral(" WHERE \"recordName\" = '") + done->value() + QLatin1Char('\''));
        QCOMPARE(rows.size(), 1);
        const QString published = QDir::tempPath() + QStringLiteral("/published.pdf");
        QVERIFY(test::writeFile(published, rows.first().first()));
        const QString text = test::pdfText(published);
        QVERIFY2(text.contains(QStringLiteral("Pushed Person")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Exported Meanwhile")));
        QVERIFY(rendered.startsWith("%PDF-"));
        QVERIFY(rows.first().first() == rendered);
        // The push's own file went with its upload; the other export is whole and stays.
        QTRY_VERIFY(push.isFinished());
        QCOMPARE(exportFolders(), foldersBefore + 1);
        QVERIFY(fileBytes(exported).startsWith("%PDF-"));
        ResumePDFGenerator::removeExport(exported);
        QFile::remove(published);
    }

    // However many names an earlier run left, they are settled in one run over one connection:
    // the rows no résumé holds go, a held name without a row is cleared, and the list is written
    // once, empty.
    void manyInterruptedPushesAreSettledOverOneConnection() {
        createTable();
        auto store = std::move(ModelContainer::inMemory()).value();
        ModelContext& context = store->mainContext();
        context.setAutosaveEnabled(false);
        ResumePtr holder = test::makeEmptyResume(QStringLiteral("Holder"));
        const QString held = MorvessaCloudService::newRecordName();
        holder->setMorvessaRecordName(held);
        context.insert(holder);
        QVERIFY(context.save().ok());
        QStringList names{held};
        QStringList rows;
        for (int i = 0; i < 2000; ++i) {
            names << MorvessaCloudService::newRecordName();
            if (i % 40 == 0)
                rows << QStringLiteral("('%1', 'x', now(), 't', 'f', '', '')").arg(names.last());
        }
        QCOMPARE(m_db.exec(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" VALUES ") +
                           rows.join(QLatin1Char(','))),
                 QString());
        QVERIFY(ensureStoreDirectory().ok());
        QVERIFY(test::writeFile(morvessaPushJournal::path(), names.join(QLatin1Char('\n')).toUtf8()));

        QFuture<void> settled;
        const QStringList lines = test::printedBy([&] {
            settled = settleInterruptedMorvessaPushes(MorvessaCloudService(), context);
            QTRY_VERIFY_WITH_TIMEOUT(settled.isFinished() && !QFileInfo::exists(morvessaPushJournal::path()),
                                     120000);
        });
        QCOMPARE(rowCount(), 0);
        QVERIFY(!holder->morvessaRecordName());
        QVERIFY(!context.hasChanges());
        QCOMPARE(lines.filter(QStringLiteral("☁️ CloudKit write access available for container:")).size(),
                 1);
        QCOMPARE(lines.filter(QStringLiteral("🗑️ Interrupted push to Morvessa settled")).size(), 2001);
    }

    // A database that accepts and never answers holds the settling no longer than its limit for
    // the whole run, not a limit for each name; every name stays listed for the next start.
    void aSilentDatabaseHoldsTheSettlingOnlyForItsLimit() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString connection =
            QStringLiteral("host=127.0.0.1 port=%1 dbname=network user=quillora").arg(silent.serverPort());
        const MorvessaCloudService service(
            [connection] { return std::make_unique<PostgresCloudDatabase>(connection); });
        const QStringList names{MorvessaCloudService::newRecordName(), MorvessaCloudService::newRecordName(),
                                MorvessaCloudService::newRecordName()};
        QVERIFY(ensureStoreDirectory().ok());
        QVERIFY(test::writeFile(morvessaPushJournal::path(), names.join(QLatin1Char('\n')).toUtf8()));
        auto store = std::move(ModelContainer::inMemory()).value();
        QStringList lines = test::printedBy([&] {
            const QFuture<void> settled = settleInterruptedMorvessaPushes(service, store->mainContext(),
                                                                          std::chrono::milliseconds(1500));
            // Far less than the 30 s that each name's own calls may take.
            QTRY_VERIFY_WITH_TIMEOUT(settled.isFinished(), 20000);
            QCoreApplication::processEvents();
        });
        QCOMPARE(morvessaPushJournal::names(), names);
        QVERIFY(lines.contains(
            QStringLiteral("⚠️ 2 interrupted push(es) to Morvessa were not checked in this run; they are "
                           "checked again at the next start")));
    }

    void quittingDuringAPushOrRemovalLeavesNoRowUnheld_data() {
        QTest::addColumn<bool>("removing");
        QTest::addColumn<bool>("unresolvable");
        QTest::newRow("push, insert held by a lock") << false << false;
        QTest::newRow("removal, delete held by a lock") << true << false;
        QTest::newRow("push, host name never resolved") << false << true;
        QTest::newRow("removal, host name never resolved") << true << true;
    }

    // The app quit while its push or removal waits on the database: its statement held by another
    // session's lock (which lets reads through), or the host's name by a name server that never
    // answers. The process is gone within seconds; no start can settle the name while the process
    // may still change the table; the name stays listed, and the start that follows settles it
    // against what the table holds, whatever the held statement does afterwards. In the end every
    // row is held by the résumé and every name it holds has its row.
    void quittingDuringAPushOrRemovalLeavesNoRowUnheld() {
        QFETCH(bool, removing);
        QFETCH(bool, unresolvable);
        createTable();
        test::resetDataDirectory();
        QVERIFY(ensureStoreDirectory().ok());
        const QString shared = MorvessaCloudService::newRecordName();
        {
            auto store = std::move(ModelContainer::open(storeFileURL())).value();
            ResumePtr resume = test::makeFullResume();
            resume->setMorvessaRecordName(removing ? std::optional<QString>(shared) : std::nullopt);
            store->mainContext().insert(resume);
            QVERIFY(store->mainContext().save().ok());
        }
        if (removing)
            QCOMPARE(m_db.exec(QStringLiteral("INSERT INTO %1 VALUES ('%2', 'x', now(), 't', 'f', '', '')")
                                   .arg(kTable, shared)),
                     QString());
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList arguments{QStringLiteral("--app"),
                                    removing ? QStringLiteral("remove") : QStringLiteral("push")};
        // A name server that never answers: in namespaces of the app's own, the resolver asks an
        // address (TEST-NET-1) whose packets go nowhere.
        if (unresolvable) {
            const QString resolv = QDir::tempPath() + QStringLiteral("/resolv.conf");
            const QString nsswitch = QDir::tempPath() + QStringLiteral("/nsswitch.conf");
            QVERIFY(test::writeFile(resolv, "nameserver 192.0.2.53\noptions timeout:30 attempts:5\n"));
            QVERIFY(test::writeFile(nsswitch, "hosts: files dns\n"));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(
                QString::fromLatin1(kCloudDatabaseVariable),
                QStringLiteral("host=network-database.quillora.test dbname=network user=quillora"));
            app.setProcessEnvironment(environment);
            app.start(
                QStringLiteral("unshare"),
                QStringList{QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                            QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("ip link set lo up && ip route add 192.0.2.0/24 dev lo && "
                                           "mount --bind \"$0\" /etc/resolv.conf && mount --bind \"$1\" "
                                           "/etc/nsswitch.conf && shift && exec \"$@\""),
                            resolv, nsswitch, QStringLiteral(QUILLORA_PUSHING_APP)} +
                    arguments);
            // The lookup has begun once the app's question waits in its socket.
            const QString sockets = QStringLiteral("/proc/%1/net/udp").arg(app.processId());
            QTRY_VERIFY_WITH_TIMEOUT(app.state() == QProcess::NotRunning ||
                                         test::readFile(sockets).contains("350200C0:0035"),
                                     60000);
            if (app.state() == QProcess::NotRunning)
                QSKIP("This system gives a process no namespaces of its own");
        } else {
            QCOMPARE(m_db.exec(QStringLiteral("BEGIN; LOCK TABLE %1 IN SHARE MODE").arg(kTable)), QString());
            app.start(QStringLiteral(QUILLORA_PUSHING_APP), arguments);
            QTRY_COMPARE_WITH_TIMEOUT(
                appStatements(removing ? "wait_event_type = 'Lock' AND query LIKE 'DELETE %'"
                                       : "wait_event_type = 'Lock' AND query LIKE 'INSERT %'"),
                1, 60000);
        }
        const QStringList listed = morvessaPushJournal::names();
        QCOMPARE(listed.size(), 1);
        QVERIFY(!removing || listed.first() == shared);

        QElapsedTimer quitting;
        quitting.start();
        ::kill(pid_t(app.processId()), SIGTERM);
        std::unique_ptr<InstanceLock> lock;
        while (InstanceLock::tryAcquire(storeDirectoryURL(), lock) != InstanceLock::Outcome::acquired) {
            QVERIFY2(quitting.elapsed() < 30000, "the app still holds its lock 30 s after quitting");
            QTest::qWait(20);
        }
        const bool gone =
            app.state() == QProcess::NotRunning || app.waitForFinished(30000 - int(quitting.elapsed()));
        const QByteArray output = app.readAllStandardOutput();
        QVERIFY2(gone, output.constData());
        qInfo("gone %lld ms after quitting", quitting.elapsed());
        QVERIFY2(!output.contains("pushing: finished"), output.constData());
        QCOMPARE(morvessaPushJournal::names(), listed);

        // The next start settles the name before the held statement goes on.
        auto store = std::move(ModelContainer::open(storeFileURL())).value();
        ModelContext& context = store->mainContext();
        context.setAutosaveEnabled(false);
        const QFuture<void> settled = settleInterruptedMorvessaPushes(MorvessaCloudService(), context);
        QTRY_VERIFY_WITH_TIMEOUT(settled.isFinished() && morvessaPushJournal::names().isEmpty(), 30000);
        if (!unresolvable)
            QCOMPARE(m_db.exec(QStringLiteral("COMMIT")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(appStatements("true"), 0, 30000);
        const auto rows = m_db.rows(QStringLiteral("SELECT \"recordName\" FROM ") + kTable);
        const std::optional<QString> held = context.fetchResumes()->first()->morvessaRecordName();
        QCOMPARE(rows.size(), held ? 1 : 0);
        QVERIFY(!held || rows.first().first() == held->toUtf8());
        QCOMPARE(held.has_value(), removing);
    }

    void cleanupTestCase() {
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
        m_db.exec(QStringLiteral("DROP ROLE IF EXISTS quillora_reader"));
        m_db.exec(QStringLiteral("DROP ROLE IF EXISTS quillora_writer"));
        if (!m_pdf.isEmpty())
            ResumePDFGenerator::removeExport(m_pdf);
    }
};

QUILLORA_TEST_MAIN(TestCloudDatabase)
#include "test_cloud_database.moc"
