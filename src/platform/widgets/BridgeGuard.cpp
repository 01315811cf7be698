// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgeGuard.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>

namespace forms {

namespace {

// Qt's bridge: its own connection to the accessibility bus, and the path
// under which it serves every accessible object.
const QString kConnection = QStringLiteral("a11y");
const QString kObjects = QStringLiteral("/org/a11y/atspi/accessible");

QAccessibleInterface* target(const QString& path)
{
    if (!path.startsWith(kObjects + u'/'))
        return nullptr;
    const QString id = path.mid(kObjects.size() + 1);
    if (id == u"root")
        return QAccessible::queryAccessibleInterface(qApp);
    // Read as the bridge reads it, so that no path finds an object here
    // that the bridge would not.
    bool ok = false;
    const qulonglong n = id.toULongLong(&ok);
    return ok ? QAccessible::accessibleInterface(QAccessible::Id(n)) : nullptr;
}

QWidget* widgetOf(QAccessibleInterface* a)
{
    for (int depth = 0; a && a->isValid() && depth < 100; a = a->parent(), ++depth)
        if (QObject* o = a->object())
            return o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
    return nullptr;
}

// While a message box is open the keyboard and the mouse reach nothing else,
// and so neither does a client: each handler runs to its end before the next.
bool blocked(const QWidget* w)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return w && modal && w->window() != modal;
}

bool onlyReads(const QDBusMessage& m)
{
    const QString& member = m.member();
    if (m.interface() == u"org.freedesktop.DBus.Properties")
        return member != u"Set";
    return m.interface().startsWith(u"org.freedesktop.DBus.") || member.startsWith(u"Get") ||
           member.startsWith(u"Is") || member.startsWith(u"Contains");
}

int characterCount(QAccessibleInterface* a)
{
    QAccessibleTextInterface* t = a->textInterface();
    return t ? std::max(0, t->characterCount()) : 0;
}

// AT-SPI places things in the screen's pixels, Qt's accessible objects in
// its logical pixels: at a scale factor a magnifier or a reader's highlight
// would point elsewhere. The answers are made here from the objects
// themselves, whatever a release of the bridge scales or not.
class Places {
public:
    explicit Places(QAccessibleInterface* a) : a_(a)
    {
        QWidget* w = widgetOf(a);
        window_ = w ? w->window() : nullptr;
        const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        const QScreen* screen = handle ? handle->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            ratio_ = screen->devicePixelRatio();
            // Qt keeps a screen's corner where the window system has it.
            logicalOrigin_ = deviceOrigin_ = screen->geometry().topLeft();
        }
        // A window's corner in logical pixels is the device's rounded, to
        // half the ratio either way: what is told holds that much more.
        margin_ = ratio_ > 1 ? int(std::ceil(ratio_ / 2 - kSlack)) : 0;
    }

    // The smallest rectangle of device pixels that holds the logical one.
    QRect onDevice(const QRect& r) const
    {
        if (r.isNull())
            return r;
        const QPointF a = exact(r.topLeft()),
                      b = exact(r.topLeft() + QPoint(r.width(), r.height()));
        const QPoint first(int(std::floor(a.x() + kSlack)), int(std::floor(a.y() + kSlack)));
        const QPoint end(int(std::ceil(b.x() - kSlack)), int(std::ceil(b.y() - kSlack)));
        return QRect(first,
                     QSize(std::max(0, end.x() - first.x()), std::max(0, end.y() - first.y())))
            .adjusted(-margin_, -margin_, margin_, margin_);
    }
    QPoint logical(QPoint p) const
    {
        const QPointF at = QPointF(p - deviceOrigin_) / ratio_ + logicalOrigin_;
        return QPoint(int(std::floor(at.x() + kSlack)), int(std::floor(at.y() + kSlack)));
    }

    // Where the coordinates of this type start, in device pixels: 0 the
    // screen, 1 the window's client area, 2 the parent object.
    QPoint start(uint type) const
    {
        if (type == 1 && window_)
            return onDevice(window_->rect().translated(window_->mapToGlobal(QPoint(0, 0))))
                .topLeft();
        if (type == 2)
            if (QAccessibleInterface* parent = a_->parent();
                parent && parent->isValid() && parent->role() != QAccessible::Application)
                return onDevice(parent->rect()).topLeft();
        return {};
    }
    QRect in(uint type, const QRect& logicalRect) const
    {
        const QRect r = onDevice(logicalRect);
        return r.isNull() ? r : r.translated(-start(type));
    }

private:
    static constexpr double kSlack = 1e-6;
    QPointF exact(QPoint p) const { return QPointF(p - logicalOrigin_) * ratio_ + deviceOrigin_; }

    QAccessibleInterface* a_;
    QWidget* window_ = nullptr;
    double ratio_ = 1;
    int margin_ = 0;
    QPoint logicalOrigin_, deviceOrigin_;
};

QRect characterRange(QAccessibleInterface* a, int start, int end)
{
    QAccessibleTextInterface* t = a->textInterface();
    QRect all;
    for (int i = start; t && i < end; ++i)
        all |= t->characterRect(i);
    return all;
}

QDBusMessage rectangleReply(const QDBusMessage& call, const QRect& r, bool asStructure)
{
    if (!asStructure)
        return call.createReply(QVariantList{r.x(), r.y(), r.width(), r.height()});
    QDBusArgument box;
    box.beginStructure();
    box << r.x() << r.y() << r.width() << r.height();
    box.endStructure();
    return call.createReply(QVariant::fromValue(box));
}

// The answer to a question of places, or none for the bridge to give; a
// point it is asked about is brought to the screen's logical pixels first.
std::optional<QDBusMessage> place(QDBusMessage& call, QAccessibleInterface* a)
{
    const QString& interface = call.interface();
    const QString& member = call.member();
    const bool component = interface == u"org.a11y.atspi.Component";
    const bool text = interface == u"org.a11y.atspi.Text";
    if (!component && !text)
        return std::nullopt;
    QList<QVariant> args = call.arguments();
    // The arguments as AT-SPI gives them; the bridge answers anything else.
    static const QHash<QString, QString> kSignatures = {
        {QStringLiteral("GetExtents"), QStringLiteral("u")},
        {QStringLiteral("GetPosition"), QStringLiteral("u")},
        {QStringLiteral("GetSize"), QString()},
        {QStringLiteral("Contains"), QStringLiteral("iiu")},
        {QStringLiteral("GetAccessibleAtPoint"), QStringLiteral("iiu")},
        {QStringLiteral("GetCharacterExtents"), QStringLiteral("iu")},
        {QStringLiteral("GetRangeExtents"), QStringLiteral("iiu")},
        {QStringLiteral("GetOffsetAtPoint"), QStringLiteral("iiu")}};
    const auto expected = kSignatures.constFind(member);
    if (expected == kSignatures.cend() || *expected != call.signature())
        return std::nullopt;
    const Places places(a);
    if (component && member == u"GetExtents")
        return rectangleReply(call, places.in(args[0].toUInt(), a->rect()), true);
    if (component && member == u"GetPosition") {
        const QPoint p = places.in(args[0].toUInt(), a->rect()).topLeft();
        return call.createReply(QVariantList{p.x(), p.y()});
    }
    if (component && member == u"GetSize") {
        const QSize s = places.onDevice(a->rect()).size();
        return call.createReply(QVariantList{s.width(), s.height()});
    }
    if (component && member == u"Contains") {
        const QPoint p(args[0].toInt(), args[1].toInt());
        return call.createReply(places.in(args[2].toUInt(), a->rect()).contains(p));
    }
    if (text && member == u"GetCharacterExtents") {
        const QAccessibleTextInterface* t = a->textInterface();
        const int offset = args[0].toInt();
        const QRect r =
            t && offset >= 0 && offset < t->characterCount() ? t->characterRect(offset) : QRect();
        return rectangleReply(call, places.in(args[1].toUInt(), r), false);
    }
    if (text && member == u"GetRangeExtents") {
        // Brought inside the text: the bridge would ask for every offset of
        // the range in turn, up to INT_MAX.
        const int n = characterCount(a);
        const int start = std::clamp(args[0].toInt(), 0, n);
        const int end = args[1].toInt() == -1 ? n : std::clamp(args[1].toInt(), start, n);
        return rectangleReply(call, places.in(args[2].toUInt(), characterRange(a, start, end)),
                              false);
    }
    if ((component && member == u"GetAccessibleAtPoint") ||
        (text && member == u"GetOffsetAtPoint")) {
        const QPoint p = QPoint(args[0].toInt(), args[1].toInt()) + places.start(args[2].toUInt());
        const QPoint at = places.logical(p);
        args[0] = at.x();
        args[1] = at.y();
        args[2] = 0u;
        call.setArguments(args);
    }
    return std::nullopt;
}

// The arguments each method takes, as the bridge itself describes them: Qt
// reads a call's arguments by position without looking, and one sent with
// too few stops the program.
class Signatures {
public:
    Signatures()
    {
        learn(QStringLiteral(
            R"(<interface name="org.freedesktop.DBus.Properties">
<method name="Get"><arg type="s"/><arg type="s"/></method>
<method name="Set"><arg type="s"/><arg type="s"/><arg type="v"/></method>
<method name="GetAll"><arg type="s"/></method></interface>)"));
    }

    // An interface the object has, and the arguments of the method; a method
    // the bridge does not describe is its own to answer.
    bool fit(QDBusVirtualObject& bridge, const QDBusMessage& call, QAccessibleInterface* object)
    {
        const QString& interface = call.interface();
        if (!interface.startsWith(u"org.freedesktop.DBus.")) {
            Known& known = objects_[call.path()];
            if (known.object != object) {
                known.object = object;
                known.interfaces = learn(bridge.introspect(call.path()));
            }
            if (!known.interfaces.contains(interface))
                return false;
        }
        const auto it = methods_.constFind(interface + u'.' + call.member());
        return it == methods_.cend() || *it == call.signature();
    }

private:
    // The interfaces described, their methods noted.
    QSet<QString> learn(const QString& xml)
    {
        QSet<QString> interfaces;
        // The bridge describes one interface after another, with no node
        // round them.
        QXmlStreamReader r(QStringLiteral("<node>") + xml + QStringLiteral("</node>"));
        QString interface, method, in;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto a = r.attributes();
                if (r.name() == u"interface") {
                    interface = a.value(QLatin1String("name")).toString();
                    interfaces.insert(interface);
                } else if (r.name() == u"method") {
                    method = a.value(QLatin1String("name")).toString();
                    in.clear();
                } else if (r.name() == u"arg" && !method.isEmpty() &&
                           a.value(QLatin1String("direction")) != u"out") {
                    in += a.value(QLatin1String("type"));
                }
            } else if (r.isEndElement() && r.name() == u"method") {
                methods_.insert(interface + u'.' + method, in);
                method.clear();
            }
        }
        return interfaces;
    }

    struct Known {
        const QAccessibleInterface* object = nullptr;
        QSet<QString> interfaces;
    };
    QHash<QString, Known> objects_;
    QHash<QString, QString> methods_;
};

class Guard : public QDBusVirtualObject {
public:
    explicit Guard(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    QString introspect(const QString& path) const override
    {
        return bridge_ ? bridge_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (!bridge_)
            return false;
        QDBusMessage call = message;
        QAccessibleInterface* object = target(call.path());
        if (!object || !object->isValid())
            return bridge_->handleMessage(call, connection);
        const QString refusal = signatures_.fit(*bridge_, call, object)
                                    ? admit(call, object)
                                    : QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs Not "
                                                     "the object's method or arguments");
        if (!refusal.isEmpty()) {
            connection.send(
                message.createErrorReply(refusal.section(u' ', 0, 0), refusal.section(u' ', 1)));
            return true;
        }
        if (const auto answer = place(call, object)) {
            connection.send(*answer);
            return true;
        }
        if (answerAttributes(message, connection, object))
            return true;
        return bridge_->handleMessage(call, connection);
    }

private:
    // A value's words as the "valuetext" attribute, which screen readers
    // speak in place of the number: Qt 6.4's bridge sends no text for a
    // value, and readers would write it themselves with a decimal point.
    static bool answerAttributes(const QDBusMessage& message, const QDBusConnection& connection,
                                 QAccessibleInterface* a)
    {
        if (message.interface() != u"org.a11y.atspi.Accessible" ||
            message.member() != u"GetAttributes" || !a->valueInterface())
            return false;
        const QString words = a->text(QAccessible::Value);
        if (words.isEmpty())
            return false;
        QDBusArgument attributes;
        attributes.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
        attributes.beginMapEntry();
        attributes << QStringLiteral("valuetext") << words;
        attributes.endMapEntry();
        attributes.endMap();
        QDBusMessage reply = message.createReply();
        reply << QVariant::fromValue(attributes);
        connection.send(reply);
        return true;
    }

    // Empty when the call may go to the bridge, as it is or with its
    // arguments brought inside the text; otherwise the error's name and why.
    static QString admit(QDBusMessage& call, QAccessibleInterface* a)
    {
        if (!onlyReads(call) && blocked(widgetOf(a)))
            return QStringLiteral("org.freedesktop.DBus.Error.AccessDenied A message box is open");
        const QString& member = call.member();
        QList<QVariant> args = call.arguments();
        // The bridge reads a property's name where GetAll has none.
        if (call.interface() == u"org.freedesktop.DBus.Properties" && member == u"GetAll")
            return QStringLiteral("org.freedesktop.DBus.Error.NotSupported Not supported");
        if (call.interface() == u"org.a11y.atspi.Text") {
            // Qt answers these by asking for every offset of the range in
            // turn, and up to INT_MAX that never ends.
            if (member == u"GetBoundedRanges")
                return QStringLiteral("org.freedesktop.DBus.Error.NotSupported Not supported");
        } else if (call.interface() == u"org.a11y.atspi.EditableText" && member == u"InsertText" &&
                   args.size() >= 3) {
            // Qt sizes the text by the length it is told.
            const QString text = args[1].toString();
            const int length = args[2].toInt();
            if (length != text.size() && length != text.toUcs4().size())
                return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs "
                                      "The length is not the text's");
            args[2] = int(text.size());
            call.setArguments(args);
        }
        return {};
    }

    QPointer<QDBusVirtualObject> bridge_;
    Signatures signatures_;
};

// Once the bridge has made its object. It does so right after it tells the
// program that assistive clients are there, before it returns to the event
// loop: a call posted then comes before any client can know the program.
void guardNow()
{
    QDBusConnection bus(kConnection);
    if (!bus.isConnected())
        return;
    QObject* served = bus.objectRegisteredAt(kObjects);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(served);
    if (!bridge || dynamic_cast<Guard*>(bridge))
        return;
    bus.unregisterObject(kObjects);
    auto* guard = new Guard(bridge);
    if (!bus.registerVirtualObject(kObjects, guard, QDBusConnection::SubPath)) {
        delete guard;
        bus.registerVirtualObject(kObjects, bridge, QDBusConnection::SubPath);
    }
}

class Observer : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QMetaObject::invokeMethod(qApp, &guardNow, Qt::QueuedConnection);
    }
};

} // namespace

namespace {

// An object on the bus as AT-SPI names it in an event: (so).
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& a, const ObjectReference& r)
{
    a.beginStructure();
    a << r.service << r.path;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, ObjectReference& r)
{
    a.beginStructure();
    a >> r.service >> r.path;
    a.endStructure();
    return a;
}

} // namespace

void tellDescriptionChanged(QWidget* widget)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    const QDBusConnection bus(kConnection);
    if (!a || !QAccessible::isActive() || !bus.isConnected())
        return;
    static const bool registered = [] {
        qDBusRegisterMetaType<ObjectReference>();
        return true;
    }();
    Q_UNUSED(registered);
    // As the bridge sends a property's change, the new value in its place.
    const QString path = kObjects + u'/' + QString::number(QAccessible::uniqueId(a));
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    signal << QStringLiteral("accessible-description") << 0 << 0
           << QVariant::fromValue(QDBusVariant(a->text(QAccessible::Description)))
           << QVariant::fromValue(ObjectReference{
                  bus.baseService(), QDBusObjectPath(kObjects + QStringLiteral("/root"))});
    bus.send(signal);
}

void guardAccessibilityBridge()
{
    static Observer observer;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installActivationObserver(&observer);
    QMetaObject::invokeMethod(qApp, &guardNow, Qt::QueuedConnection);
}

} // namespace forms
