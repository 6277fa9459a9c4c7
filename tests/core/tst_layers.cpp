/*
 * Checks that the core's subsystem folders match the layer chain written in docs/architecture.md,
 * and that no source file includes a subsystem at or above its own layer. `documentedOrder` pulls
 * the backtick-quoted names out of the first `a` < `b` chain in the document. `subsystems` lists
 * the folders under src/core, sorted by name. `orderNamesEverySubsystem` requires the chain and
 * the folders to hold the same names, with no repeats. `includesPointDown` takes each name's
 * position in the chain as its layer and collects every quoted include that does not point
 * strictly lower.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The core's subsystems stand in the layers docs/architecture.md lists, bottom
// to top; a subsystem includes only the ones below it. This test reads that
// order from the document itself, so the two cannot drift apart.
class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void orderNamesEverySubsystem();
    void includesPointDown();
};

namespace {

// Root of the subsystem folders; the build supplies ZENOTRA_SOURCE_DIR as a string literal that is
// pasted in front of the path.
const QString kCore = QStringLiteral(ZENOTRA_SOURCE_DIR "/src/core");

// The first run of `name` < `name` < ... in the architecture document.
QStringList documentedOrder() {
    QFile doc(QStringLiteral(ZENOTRA_SOURCE_DIR "/docs/architecture.md"));
    // An unreadable document gives an empty list, which orderNamesEverySubsystem then reports as a
    // failure.
    if (!doc.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(doc.readAll());
    static const QRegularExpression chain(QStringLiteral("`[a-z]+`(?:\\s*<\\s*`[a-z]+`)+"));
    static const QRegularExpression name(QStringLiteral("`([a-z]+)`"));
    QStringList order;
    // Only the first chain counts; with no match captured() is empty and the loop adds nothing.
    // E.g. "`a` < `b`<`c`" yields a, b, c.
    for (auto it = name.globalMatch(chain.match(text).captured()); it.hasNext();)
        order << it.next().captured(1);
    return order;
}

QStringList subsystems() {
    QStringList folders = QDir(kCore).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    return folders;
}

} // namespace

void TestLayers::orderNamesEverySubsystem() {
    QStringList order = documentedOrder();
    QVERIFY2(!order.isEmpty(), "docs/architecture.md lists no layer order");
    // removeDuplicates returns how many names it dropped, so a name listed twice fails here,
    // before the sort could hide it.
    QCOMPARE(order.removeDuplicates(), 0);
    order.sort();
    QCOMPARE(order, subsystems());
}

void TestLayers::includesPointDown() {
    const QStringList order = documentedOrder();
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/"),
                                            QRegularExpression::MultilineOption);
    QStringList upward;
    for (const QString& subsystem : subsystems()) {
        // A folder missing from the order gets -1, so every include from it into another subsystem
        // is counted as upward.
        const qsizetype layer = order.indexOf(subsystem);
        QDirIterator files(kCore + u'/' + subsystem,
                           {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto it = include.globalMatch(text); it.hasNext();) {
                const QString target = it.next().captured(1);
                const qsizetype below = order.indexOf(target);
                // Includes within the same subsystem pass; a target absent from the order, or at
                // the same or a higher position, is recorded. E.g. a file at index 2 including
                // index 3 is reported as "path -> target".
                if (target != subsystem && (below < 0 || below >= layer))
                    upward << QDir(kCore).relativeFilePath(file.fileName()) +
                                  QStringLiteral(" -> ") + target;
            }
        }
    }
    QVERIFY2(upward.isEmpty(), qPrintable(upward.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
