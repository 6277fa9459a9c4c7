#include "DevToolsPages.h"

#include "logging/LogCategories.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <memory>
#include <optional>

namespace zenotra {

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

QString noBrowserText(quint16 port) {
    return QStringLiteral("Aktarılamadı ; %1:%2 adresinde hata ayıklama portu açık bir web "
                          "tarayıcısı yok.")
        .arg(kLoopback)
        .arg(port);
}

// Runs the loop until `done` says so or the time is up; false on time-out.
template <typename Done> bool waitUntil(QEventLoop& loop, int timeoutMs, Done done) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    while (!done() && timer.isActive())
        loop.exec();
    return done();
}

// Whether the caption shows the title: the caption itself, or the title,
// " - " and the browser's name.
bool captionShows(const QString& caption, const QString& title) {
    return caption == title ||
           (!title.isEmpty() && caption.startsWith(title + QStringLiteral(" - ")));
}

// Whether a page's address is `wanted` or lies below it: the same scheme, host
// and port, and a path that is the wanted one or continues it after a "/".
bool atAddress(const QUrl& page, const QUrl& wanted) {
    if (page.scheme().compare(wanted.scheme(), Qt::CaseInsensitive) != 0 ||
        page.host().compare(wanted.host(), Qt::CaseInsensitive) != 0 ||
        page.port() != wanted.port())
        return false;
    const QString path = page.path();
    const QString base = wanted.path();
    if (path == base || base.isEmpty() || base == u"/")
        return true;
    return path.startsWith(base) && (base.endsWith(u'/') || path.at(base.size()) == u'/');
}

// The page the transfer is for. With an address, the pages at it, the one the
// caption shows first among them; never merely the newest page. Without one,
// the page whose title the caption shows, the longest such title winning.
QString pageFor(const QJsonArray& pages, const PageScripting::Page& wanted) {
    const QUrl address(wanted.address.trimmed());
    const bool byAddress = !wanted.address.trimmed().isEmpty() && address.isValid();
    QString id;
    qsizetype best = -1;
    for (const auto& entry : pages) {
        const QJsonObject page = entry.toObject();
        if (page.value(QStringLiteral("type")).toString() != QLatin1String("page"))
            continue;
        const QString title = page.value(QStringLiteral("title")).toString();
        const bool shows = captionShows(wanted.caption, title);
        qsizetype score = -1;
        if (byAddress) {
            if (atAddress(QUrl(page.value(QStringLiteral("url")).toString()), address))
                score = shows ? 1 : 0;
        } else if (shows) {
            score = title.size();
        }
        if (score > best) {
            best = score;
            id = page.value(QStringLiteral("id")).toString();
        }
    }
    return id;
}

QString pageName(const PageScripting::Page& page) {
    return page.address.trimmed().isEmpty() ? page.caption : page.address.trimmed();
}

// Only ever the loopback address on the given port: the browser's answers never
// choose where we connect.
QUrl loopbackUrl(const QString& scheme, quint16 port, const QString& path) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(kLoopback);
    url.setPort(port);
    url.setPath(path);
    return url;
}

// The browser's answer to a GET of `path` on the loopback port, or nothing
// when it gives none (or an error) within `timeoutMs`.
std::optional<QByteArray> loopbackGet(quint16 port, const QString& path, int timeoutMs) {
    QEventLoop loop;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(loopbackUrl(QStringLiteral("http"), port, path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!waitUntil(loop, timeoutMs, [&] { return reply->isFinished(); }) ||
        reply->error() != QNetworkReply::NoError) {
        qCDebug(lcTransfer) << "No answer to" << path << "on port" << port << reply->errorString();
        return std::nullopt;
    }
    return reply->readAll();
}

// A page id goes into our own address; anything but its plain characters
// could lead the connection elsewhere.
bool isPlainId(const QString& id) {
    if (id.isEmpty() || id.size() > 128)
        return false;
    for (const QChar c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-')
            return false;
    return true;
}

} // namespace

QStringList DevToolsPages::browserArguments(const QString& profileFolder, const QString& address) {
    QStringList arguments{QStringLiteral("--remote-debugging-address=") + kLoopback,
                          QStringLiteral("--remote-debugging-port=0"),
                          QStringLiteral("--user-data-dir=") + profileFolder,
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check")};
    if (!address.isEmpty())
        arguments << address;
    return arguments;
}

qint64 DevToolsPages::startBrowser(const QString& commandLine, const QString& profileFolder,
                                   const QString& address) {
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return 0;
    const QString program = words.takeFirst();
    // Detached: the browser outlives Zenotra, and its chatter goes nowhere.
    QProcess process;
    process.setProgram(program);
    process.setArguments(words + browserArguments(profileFolder, address));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        qCWarning(lcTransfer) << "Browser" << program << "could not be started";
        return 0;
    }
    return pid;
}

bool DevToolsPages::answers(quint16 port) {
    const std::optional<QByteArray> version =
        loopbackGet(port, QStringLiteral("/json/version"), m_timeoutMs);
    return version && QJsonDocument::fromJson(*version).object().contains(
                          QStringLiteral("webSocketDebuggerUrl"));
}

QString DevToolsPages::runScript(quint16 port, const Page& wanted, const QString& script,
                                 QString* value) {
    QEventLoop loop;

    // The page list.
    const std::optional<QByteArray> list =
        loopbackGet(port, QStringLiteral("/json/list"), m_timeoutMs);
    if (!list)
        return noBrowserText(port);
    const QJsonArray pages = QJsonDocument::fromJson(*list).array();
    const QString id = pageFor(pages, wanted);
    if (!isPlainId(id))
        return QStringLiteral("Aktarılamadı ; web tarayıcısında \"%1\" sayfası bulunamadı.")
            .arg(pageName(wanted));

    // The page itself.
    QWebSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    const QUrl pageUrl =
        loopbackUrl(QStringLiteral("ws"), port, QStringLiteral("/devtools/page/") + id);
    bool connected = false;
    bool closed = false;
    std::optional<QJsonObject> answer;
    QObject::connect(&socket, &QWebSocket::connected, &loop, [&] {
        connected = true;
        loop.quit();
    });
    QObject::connect(&socket, &QWebSocket::disconnected, &loop, [&] {
        closed = true;
        loop.quit();
    });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, [&](const QString& message) {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (object.value(QStringLiteral("id")).toInt() == 1) {
            answer = object;
            loop.quit();
        }
    });
    socket.open(pageUrl);
    if (!waitUntil(loop, m_timeoutMs, [&] { return connected || closed; }) || !connected) {
        qCDebug(lcTransfer) << "Page" << id << "did not accept a connection"
                            << socket.errorString();
        return noBrowserText(port);
    }

    // The address form's scheme is a label to the script engine; it goes.
    QString expression = script;
    if (expression.startsWith(QStringLiteral("javascript:")))
        expression = expression.mid(int(qstrlen("javascript:")));
    const QJsonObject params{{QStringLiteral("expression"), expression},
                             {QStringLiteral("returnByValue"), true},
                             {QStringLiteral("userGesture"), true}};
    const QJsonObject call{{QStringLiteral("id"), 1},
                           {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
                           {QStringLiteral("params"), params}};
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    const bool answered =
        waitUntil(loop, m_timeoutMs, [&] { return answer.has_value() || closed; }) &&
        answer.has_value();
    socket.close();
    if (!answered)
        return noBrowserText(port);

    const QJsonObject result = answer->value(QStringLiteral("result")).toObject();
    // A script that stopped half way left the form part filled: the clerk is
    // told, and the details go to the developer's log.
    if (result.contains(QStringLiteral("exceptionDetails"))) {
        qCDebug(lcTransfer) << "The page's script failed:"
                            << result.value(QStringLiteral("exceptionDetails")).toObject();
        return QStringLiteral("Aktarılamadı ; web formu doldurulurken sayfada hata oluştu.");
    }
    if (value) {
        const QJsonValue v =
            result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
        *value =
            v.isString()
                ? v.toString()
                : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact))
                      .chopped(1)
                      .mid(1);
    }
    return QString();
}

} // namespace zenotra
