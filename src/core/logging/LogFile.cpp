#include "logging/LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>

#include <memory>

namespace zenotra {

namespace {

int severity(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        break;
    }
    return 4;
}

const char* levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        break;
    }
    return "fatal";
}

struct Sink {
    QFile file;
    QtMsgType threshold = QtWarningMsg;
    QtMessageHandler previous = nullptr;
    bool unusable = false; // the file could not be opened; the previous handler takes over
};

// Guards `sink` against a LogFile ending while another thread logs.
QBasicMutex sinkMutex;
std::unique_ptr<Sink> sink;

bool writeLine(Sink& s, QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!s.file.isOpen()) {
        if (s.unusable)
            return false;
        QDir().mkpath(QFileInfo(s.file.fileName()).absolutePath());
        if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            s.unusable = true;
            return false;
        }
    }
    const QByteArray line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8() +
        ' ' + levelName(type) + ' ' + (context.category ? context.category : "default") + ": " +
        text.toUtf8() + '\n';
    // At the file's end as it is now: the retention trim shortens the log while
    // it is open, and Windows keeps no append mode (the next line would land at
    // the old end, behind a run of zero bytes).
    if (!s.file.seek(s.file.size()))
        return false;
    // Flushed line by line: the lines before a crash are the ones that matter.
    return s.file.write(line) == line.size() && s.file.flush();
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // A message raised while a line is written would wait for itself.
    static thread_local bool writing = false;
    if (writing)
        return;
    writing = true;
    QtMessageHandler fallback = nullptr;
    {
        const QMutexLocker lock(&sinkMutex);
        if (sink && LogFile::passes(type, sink->threshold) &&
            !writeLine(*sink, type, context, text))
            fallback = sink->previous;
    }
    writing = false;
    if (fallback)
        fallback(type, context, text);
}

QString categoryRules(QtMsgType threshold) {
    QString rules;
    for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg}) {
        if (!LogFile::passes(type, threshold))
            rules += QStringLiteral("zenotra.*.%1=false\n").arg(QLatin1String(levelName(type)));
    }
    return rules;
}

} // namespace

QString LogFile::fileName() {
    return QStringLiteral("ZenotraLog.txt");
}

QtMsgType LogFile::thresholdFromText(const QString& text) {
    static const struct {
        const char* english;
        const char* turkish;
        QtMsgType type;
    } levels[] = {{"debug", "ayrinti", QtDebugMsg},
                  {"info", "bilgi", QtInfoMsg},
                  {"warning", "uyari", QtWarningMsg},
                  {"critical", "hata", QtCriticalMsg}};
    const QString name = text.trimmed();
    for (const auto& level : levels) {
        if (name.compare(QLatin1String(level.english), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String(level.turkish), Qt::CaseInsensitive) == 0)
            return level.type;
    }
    return QtWarningMsg;
}

bool LogFile::passes(QtMsgType type, QtMsgType threshold) {
    return severity(type) >= severity(threshold);
}

LogFile::LogFile(const QString& path, QtMsgType threshold) {
    if (QFileInfo(path).size() > kRotateSize) {
        const QString old = path + QStringLiteral(".old");
        QFile::remove(old);
        QFile::rename(path, old);
    }
    auto created = std::make_unique<Sink>();
    created->file.setFileName(path);
    created->threshold = threshold;
    QLoggingCategory::setFilterRules(categoryRules(threshold));
    const QMutexLocker lock(&sinkMutex);
    Q_ASSERT(!sink);
    created->previous = qInstallMessageHandler(handleMessage);
    sink = std::move(created);
}

LogFile::~LogFile() {
    {
        const QMutexLocker lock(&sinkMutex);
        qInstallMessageHandler(sink->previous);
        sink.reset();
    }
    QLoggingCategory::setFilterRules(QString());
}

} // namespace zenotra
