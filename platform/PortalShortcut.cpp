/*
 * Binds one global shortcut over D-Bus and reports its outcome and its presses through two
 * callbacks. Bind closes the session before, then the steps run one from another's answer: the
 * version question unless already answered, CreateSession, its Response, BindShortcuts, its
 * Response, and last onOutcome. m_step tells Response which request it answers, m_session holds
 * the handle the presses are matched against, and m_nGeneration makes replies to calls from before
 * a Close fall away. Apart from Available, which may block, this depends on a running Qt event
 * loop.
 */
#include "platform/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// The program's one shortcut in its session.
const QString kShortcutId = QStringLiteral("summon");
// Version 1 is the first, as Debian 12's portal (1.16) has it; a portal that answers 0 or no
// number has not got the interface described.
constexpr uint kFirstVersion = 1;
constexpr int kVersionMs = 1000;

// A shortcut as the portal's methods take and give it: its id, and a dictionary of texts.
struct Shortcut {
    QString id;
    QVariantMap info;
};

// The order of fields makes the D-Bus type (sa{sv}), which the portal's shortcut lists are built
// of; operator>> must read in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.info;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.info;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specializes a Qt template and so must stand at global scope, which is why the unnamed
// namespace closes before it and opens again after.
Q_DECLARE_METATYPE(Shortcut)

namespace {

// Whether the answer to VersionQuestion names a version known here.
bool KnownVersion(const QDBusMessage& reply) {
    // An error reply, which is also how a timed-out call ends, counts as no known version.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    bool bNumber = false;
    const QVariant version = qdbus_cast<QDBusVariant>(reply.arguments().value(0)).variant();
    return version.toUInt(&bNumber) >= kFirstVersion && bNumber;
}

QDBusMessage VersionQuestion() {
    QDBusMessage question = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    question << kShortcuts << QStringLiteral("version");
    return question;
}

// The steps of a binding: each call's answer comes as a Response signal of a request object,
// whose path the portal makes of the caller's name and the token the call gives.
class PortalSession : public QObject {
    Q_OBJECT
public:
    std::function<void(const std::string&)> onActivated;
    std::function<void(CPortalShortcut::Outcome)> onOutcome;
    // Empty until the version question is answered, by Start or by Available, whichever comes
    // first.
    std::optional<bool> bAvailable;
    QString trigger;
    QString description;

    PortalSession() {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
        Bus().connect(kService, kPath, kShortcuts, QStringLiteral("Activated"), this,
                      SLOT(Activated(QDBusMessage)));
    }

    static QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

    void Start() {
        if (bAvailable) {
            *bAvailable ? CreateSession() : Tell(CPortalShortcut::NO_PORTAL);
            return;
        }
        Call(VersionQuestion(), [this](const QDBusMessage& reply) {
            bAvailable = KnownVersion(reply);
            *bAvailable ? CreateSession() : Tell(CPortalShortcut::NO_PORTAL);
        });
    }

    // Answers to calls made before are dropped from here on.
    void Close() {
        DropRequest();
        m_step = Step::NONE;
        // Call compares this number, so a reply still under way finds it changed and is ignored.
        ++m_nGeneration;
        if (m_session.isEmpty())
            return;
        // exchange empties m_session as the path is taken, so a second Close sends nothing and
        // Activated ignores later presses. The reply is not waited for.
        Bus().asyncCall(QDBusMessage::createMethodCall(kService, std::exchange(m_session, {}),
                                                       kSession, QStringLiteral("Close")));
    }

public Q_SLOTS:
    void Response(uint nResponse, const QVariantMap& results) {
        // The step is cleared before BindShortcut, whose Ask sets the next one; clearing it later
        // would lose BINDING. The old request is dropped first for the same reason.
        const Step step = std::exchange(m_step, Step::NONE);
        DropRequest();
        if (nResponse != 0) {
            Tell(CPortalShortcut::REFUSED);
        } else if (step == Step::CREATING) {
            m_session = results.value(QStringLiteral("session_handle")).toString();
            BindShortcut();
        } else if (step == Step::BINDING) {
            // A response of 0 tells that the request went through, not that our shortcut is among
            // those bound, so the list is searched for its id.
            const auto bound =
                qdbus_cast<QList<Shortcut>>(results.value(QStringLiteral("shortcuts")));
            const bool bOurs =
                std::any_of(bound.begin(), bound.end(),
                            [](const Shortcut& shortcut) { return shortcut.id == kShortcutId; });
            Tell(bOurs ? CPortalShortcut::BOUND : CPortalShortcut::REFUSED);
        }
    }

    // Taken as a whole message: Qt 6.4's QtDBus connects no slot of the signal's own types
    // (object path, text, number, dictionary).
    void Activated(const QDBusMessage& message) {
        // value() gives an empty variant past the end of the list, so a shorter message yields
        // empty values instead of reading out of range.
        const QList<QVariant> arguments = message.arguments();
        const auto session = qvariant_cast<QDBusObjectPath>(arguments.value(0));
        const auto options = qdbus_cast<QVariantMap>(arguments.value(3));
        // The signal is connected for the interface as a whole, so presses that belong to another
        // session or id are sorted out here.
        if (!m_session.isEmpty() && session.path() == m_session &&
            arguments.value(1).toString() == kShortcutId)
            onActivated(options.value(QStringLiteral("activation_token")).toString().toStdString());
    }

private:
    enum class Step { NONE, CREATING, BINDING };
    Step m_step = Step::NONE;
    QString m_session;
    QString m_request; // the path whose Response is waited for
    // Not reset by Close, so a new request does not share a path with one of an earlier session.
    int m_nTokens = 0;
    int m_nGeneration = 0; // counts Close

    void CreateSession() {
        const QString token = NextToken();
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kShortcuts,
                                                           QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), token}};
        Ask(Step::CREATING, token, call);
    }

    void BindShortcut() {
        const QString token = NextToken();
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kShortcuts,
                                                           QStringLiteral("BindShortcuts"));
        const QList<Shortcut> shortcuts{{kShortcutId,
                                         {{QStringLiteral("description"), description},
                                          {QStringLiteral("preferred_trigger"), trigger}}}};
        call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts)
             << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
        Ask(Step::BINDING, token, call);
    }

    // Waits for the Response of the request the call makes; it is listened for before the
    // call goes, so that an answer at once is not missed.
    void Ask(Step step, const QString& token, const QDBusMessage& call) {
        // With the bus name :1.42 and the token quivermark3, the path ends in
        // /request/1_42/quivermark3: the colon goes and dots become underscores, as object paths
        // allow neither.
        QString sender = Bus().baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        m_request = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
        m_step = step;
        Bus().connect(kService, m_request, kRequest, QStringLiteral("Response"), this,
                      SLOT(Response(uint, QVariantMap)));
        // The reply only tells whether the call was taken; the outcome comes through Response.
        // After an error no Response is to be expected, so this ends the attempt and tells of it.
        Call(call, [this](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage) {
                Close();
                Tell(CPortalShortcut::REFUSED);
            }
        });
    }

    void DropRequest() {
        if (!m_request.isEmpty())
            Bus().disconnect(kService, std::exchange(m_request, {}), kRequest,
                             QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
    }

    QString NextToken() { return QStringLiteral("quivermark%1").arg(++m_nTokens); }

    // Sends without blocking and runs onReply later, unless Close has run since. A call made at
    // generation 4 whose reply arrives at generation 5 is dropped, though its watcher is still
    // deleted. Watchers are children of the session, so those pending die with it.
    void Call(const QDBusMessage& call, std::function<void(const QDBusMessage&)> onReply) {
        auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, watcher, nGeneration = m_nGeneration, onReply = std::move(onReply)] {
                    watcher->deleteLater();
                    if (nGeneration == m_nGeneration)
                        onReply(watcher->reply());
                });
    }

    // Always after the call that asked has returned.
    void Tell(CPortalShortcut::Outcome outcome) {
        // A zero timer runs from the event loop, so Bind has returned even when bAvailable was
        // already false. With this as context, nothing runs once the session is gone.
        QTimer::singleShot(0, this, [this, outcome] { onOutcome(outcome); });
    }
};

} // namespace

struct CPortalShortcut::Impl {
    PortalSession session;
};

CPortalShortcut::CPortalShortcut(std::function<void(const std::string& token)> onActivated,
                                 std::function<void(Outcome)> onOutcome)
    : m_pImpl(std::make_unique<Impl>()) {
    m_pImpl->session.onActivated = std::move(onActivated);
    m_pImpl->session.onOutcome = std::move(onOutcome);
}

CPortalShortcut::~CPortalShortcut() {
    Release();
}

bool CPortalShortcut::Available() {
    PortalSession& session = m_pImpl->session;
    if (!session.bAvailable) {
        const QDBusMessage reply =
            PortalSession::Bus().call(VersionQuestion(), QDBus::Block, kVersionMs);
        session.bAvailable = KnownVersion(reply);
    }
    return *session.bAvailable;
}

void CPortalShortcut::Bind(const CKeyChord& chord, const std::string& description) {
    PortalSession& session = m_pImpl->session;
    // Close comes first so that replies to the earlier attempt cannot carry on with the new
    // trigger and description, which BindShortcut reads late.
    session.Close();
    session.trigger = QString::fromStdString(chord.PortalTrigger());
    session.description = QString::fromStdString(description);
    session.Start();
}

void CPortalShortcut::Release() {
    m_pImpl->session.Close();
}

#include "PortalShortcut.moc"
