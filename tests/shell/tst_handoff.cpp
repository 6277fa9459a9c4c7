/*
 * Tests the hand-off between a second start and the copy already running, along with the hotkey
 * setting. The hand-off block is a little-endian 32-bit byte count, then the path in UTF-16, then
 * one NUL unit, and each one-byte answer maps to Read, Busy or Refused. SingleInstance's retry
 * loop runs against a scripted channel, with clock and sleep lambdas sharing one counter so the
 * time limit passes without real waiting. decode must report Incomplete for every prefix, and it
 * leaves its output string untouched unless the block is Complete.
 */
#include "shell/HandOffPayload.h"
#include "shell/HotkeyChoice.h"
#include "shell/InstanceChannel.h"
#include "shell/SingleInstance.h"

#include <QTest>
#include <QtEndian>

#include <deque>

using namespace zenotra;

namespace {

using HandOffPayload::Answer;
using HandOffPayload::Check;

// A block as raw bytes: the count given, then the units given.
QByteArray rawBlock(quint32 count, const QList<quint16>& units) {
    // Writes the count exactly as given, even when it disagrees with the units, so rows can build
    // malformed blocks; rawBlock(4, {'a', 'b'}) gives eight bytes, 04 00 00 00 61 00 62 00.
    QByteArray block(4, '\0');
    qToLittleEndian<quint32>(count, block.data());
    for (quint16 u : units) {
        char bytes[2];
        qToLittleEndian<quint16>(u, bytes);
        block.append(bytes, 2);
    }
    return block;
}

// A channel whose lock and answers follow a script, one entry per attempt.
class FakeInstanceChannel : public InstanceChannel {
public:
    // Once the script runs out the lock counts as held, so a row with an empty list can never
    // become First.
    std::deque<bool> lockFree;                 // tryBecomeFirst, per attempt
    // An exhausted script answers nullopt, which the rows treat as nobody listening.
    std::deque<std::optional<Answer>> answers; // send, per attempt
    QStringList sent;
    // Points at the test's own time counter; send advances it by sendTakesMs to model a send that
    // blocks that long, so it must be set before any send.
    qint64* clock = nullptr;
    int sendTakesMs = 0;

    bool tryBecomeFirst() override {
        if (lockFree.empty())
            return false;
        const bool free = lockFree.front();
        lockFree.pop_front();
        return free;
    }
    // Accepts and never calls the receiver, since only the sending side is tested here.
    bool listen(Receiver) override { return true; }
    std::optional<Answer> send(const QString& path, int) override {
        sent << path;
        *clock += sendTakesMs;
        if (answers.empty())
            return std::nullopt;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void close() override {}
};

} // namespace

// Lets the QTest data columns carry these two enums.
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(SingleInstance::Outcome)

class TestHandOff : public QObject {
    Q_OBJECT
private slots:
    void encodesCountThenUtf16AndOneNul_data();
    void encodesCountThenUtf16AndOneNul();
    void decodeChecksTheBlock_data();
    void decodeChecksTheBlock();
    void answerBytes();
    void secondStartRetriesUntilTakenOrLimit_data();
    void secondStartRetriesUntilTakenOrLimit();
    void hotkeySettingSelectsTheCombination_data();
    void hotkeySettingSelectsTheCombination();
};

void TestHandOff::encodesCountThenUtf16AndOneNul_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("empty: scan") << QString();
    QTest::newRow("Turkish letters") << QStringLiteral("/home/resepsiyon/Kimlik Öğüşçİı.jpg");
    QTest::newRow("outside the BMP") << QStringLiteral("/tmp/\U0001F600.png");
}

void TestHandOff::encodesCountThenUtf16AndOneNul() {
    QFETCH(QString, path);
    const QByteArray block = HandOffPayload::encode(path);
    const quint32 count = qFromLittleEndian<quint32>(block.constData());
    // path.size() counts UTF-16 units, so "/tmp/" plus a two-unit emoji plus ".png" is 11 units,
    // giving 22 + 2 = 24 bytes and a block of 28; the empty path gives a count of 2.
    QCOMPARE(count, quint32(2 * path.size() + 2));
    QCOMPARE(block.size(), qsizetype(4 + count));
    QCOMPARE(block.mid(4, 2 * path.size()),
             QByteArray(reinterpret_cast<const char*>(path.utf16()), 2 * path.size()));
    QCOMPARE(block.right(2), QByteArray(2, '\0'));
    QString back = QStringLiteral("unchanged");
    // The prefix loop below passes nullptr as the output, so decode must accept having nowhere to
    // write.
    QCOMPARE(HandOffPayload::decode(block, &back), Check::Complete);
    QCOMPARE(back, path);
    // Every shorter prefix waits for more.
    for (qsizetype n = 0; n < block.size(); ++n)
        QCOMPARE(HandOffPayload::decode(block.left(n), nullptr), Check::Incomplete);
}

void TestHandOff::decodeChecksTheBlock_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<Check>("check");
    QTest::newRow("odd count") << rawBlock(3, {'a', 0}) << Check::Invalid;
    QTest::newRow("count 0") << rawBlock(0, {}) << Check::Invalid;
    // maxBytes + 2 is refused from the header alone, because the block carries one unit; the same
    // short block at maxBytes is Incomplete, so the limit is inclusive.
    QTest::newRow("over the limit, refused before the bytes come")
        << rawBlock(HandOffPayload::maxBytes + 2, {'a'}) << Check::Invalid;
    QTest::newRow("at the limit, waiting")
        << rawBlock(HandOffPayload::maxBytes, {'a'}) << Check::Incomplete;
    // The count covers both units, but the last one is not NUL.
    QTest::newRow("no terminating NUL") << rawBlock(4, {'a', 'b'}) << Check::Invalid;
    // Six bytes are three units, and the NUL at the second unit comes before the terminator.
    QTest::newRow("NUL inside") << rawBlock(6, {'a', 0, 0}) << Check::Invalid;
    QTest::newRow("lone high surrogate") << rawBlock(6, {'a', 0xD83D, 0}) << Check::Invalid;
    QTest::newRow("lone low surrogate") << rawBlock(6, {0xDE00, 'a', 0}) << Check::Invalid;
    // The count covers 'a' and NUL, so the trailing 'b' is two bytes too many.
    QTest::newRow("bytes after the block") << rawBlock(4, {'a', 0, 'b'}) << Check::Invalid;
    QTest::newRow("surrogate pair") << rawBlock(6, {0xD83D, 0xDE00, 0}) << Check::Complete;
}

void TestHandOff::decodeChecksTheBlock() {
    QFETCH(QByteArray, block);
    QFETCH(Check, check);
    QString path = QStringLiteral("unchanged");
    QCOMPARE(HandOffPayload::decode(block, &path), check);
    // Any outcome but Complete must leave the output as it was.
    if (check != Check::Complete)
        QCOMPARE(path, QStringLiteral("unchanged"));
}

// Only the three answers count; any other byte is no answer at all.
void TestHandOff::answerBytes() {
    QCOMPARE(HandOffPayload::answerOf('R'), std::optional<Answer>(Answer::Read));
    QCOMPARE(HandOffPayload::answerOf('B'), std::optional<Answer>(Answer::Busy));
    QCOMPARE(HandOffPayload::answerOf('X'), std::optional<Answer>(Answer::Refused));
    // Matching is case-sensitive: lower-case 'r' is no answer.
    QVERIFY(!HandOffPayload::answerOf('r'));
    QVERIFY(!HandOffPayload::answerOf('\0'));
}

void TestHandOff::secondStartRetriesUntilTakenOrLimit_data() {
    QTest::addColumn<QList<bool>>("lockFree");
    QTest::addColumn<QList<int>>("answers"); // -1: nobody listens; else an Answer
    QTest::addColumn<int>("sendTakesMs");
    QTest::addColumn<SingleInstance::Outcome>("outcome");
    QTest::addColumn<int>("sends");
    const int none = -1;
    const int read = int(Answer::Read);
    const int busy = int(Answer::Busy);
    QTest::newRow("nobody runs") << QList<bool>{true} << QList<int>{} << 0
                                 << SingleInstance::Outcome::First << 0;
    QTest::newRow("running copy reads")
        << QList<bool>{false} << QList<int>{read} << 0 << SingleInstance::Outcome::HandedOff << 1;
    // Any answer ends the loop, so Refused still counts as handed off.
    QTest::newRow("malformed is an answer too")
        << QList<bool>{false} << QList<int>{int(Answer::Refused)} << 0
        << SingleInstance::Outcome::HandedOff << 1;
    // The first send finds nobody (nullopt), which is retried; two Busy answers are retried too,
    // and the fourth send is read, giving four sends.
    QTest::newRow("holder still starting, then busy twice, then reads")
        << QList<bool>{false, false, false, false, false} << QList<int>{none, busy, busy, read} << 0
        << SingleInstance::Outcome::HandedOff << 4;
    // Script trace: lock held, no answer; lock held, no answer; lock free, so this start becomes
    // First after two sends.
    QTest::newRow("holder died: its lock is taken over")
        << QList<bool>{false, false, true} << QList<int>{none, none} << 0
        << SingleInstance::Outcome::First << 2;
    // One send that takes 120000 ms on the fake clock uses the whole limit.
    QTest::newRow("no answer within the limit")
        << QList<bool>{} << QList<int>{none} << 120000 << SingleInstance::Outcome::GaveUp << 1;
    // 3000 busy answers outlast the limit; the expected sends mean each Busy costs busyRetryMs on
    // the fake clock.
    QTest::newRow("busy all along")
        << QList<bool>{} << QList<int>(3000, busy) << 0 << SingleInstance::Outcome::GaveUp
        << 120000 / SingleInstance::busyRetryMs;
}

void TestHandOff::secondStartRetriesUntilTakenOrLimit() {
    QFETCH(QList<bool>, lockFree);
    QFETCH(QList<int>, answers);
    QFETCH(int, sendTakesMs);
    QFETCH(SingleInstance::Outcome, outcome);
    QFETCH(int, sends);
    qint64 now = 0;
    FakeInstanceChannel channel;
    channel.clock = &now;
    channel.sendTakesMs = sendTakesMs;
    channel.lockFree.assign(lockFree.cbegin(), lockFree.cend());
    for (int a : answers)
        channel.answers.push_back(a < 0 ? std::nullopt
                                        : std::optional<Answer>(static_cast<Answer>(a)));
    // Sleeping only advances now, which the clock lambda reads back, so the loop's limit is
    // reached without real time passing.
    SingleInstance single(
        channel, SingleInstance::defaultLimitMs, [&now] { return now; },
        [&now](int ms) { now += ms; });
    QCOMPARE(single.start(QStringLiteral("/tmp/a.png")), outcome);
    QCOMPARE(channel.sent.size(), sends);
    // The loop may overshoot the limit by at most one retry pause.
    QVERIFY(now <= SingleInstance::defaultLimitMs + SingleInstance::busyRetryMs);
    if (!channel.sent.isEmpty())
        QCOMPARE(channel.sent.first(), QStringLiteral("/tmp/a.png"));
}

void TestHandOff::hotkeySettingSelectsTheCombination_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("text"); // empty: no hotkey
    QTest::addColumn<bool>("noRepeat");
    QTest::newRow("0") << 0 << "Print" << false;
    // Only this combination is registered without key repeat.
    QTest::newRow("1") << 1 << "Ctrl+Alt+T" << true;
    QTest::newRow("2") << 2 << "Ctrl+W" << false;
    QTest::newRow("3") << 3 << "Ctrl+S" << false;
    // A setting above the known range falls back to setting 0's key.
    QTest::newRow("7 counts as 0") << 7 << "Print" << false;
    QTest::newRow("negative") << -1 << "" << false;
}

void TestHandOff::hotkeySettingSelectsTheCombination() {
    QFETCH(int, setting);
    QFETCH(QString, text);
    QFETCH(bool, noRepeat);
    const auto choice = HotkeyChoice::fromSetting(setting);
    // Negative settings yield no hotkey at all.
    QCOMPARE(choice.has_value(), !text.isEmpty());
    if (choice) {
        QCOMPARE(choice->text(), text);
        QCOMPARE(choice->noRepeat, noRepeat);
    }
}

QTEST_GUILESS_MAIN(TestHandOff)
#include "tst_handoff.moc"
