#include "shell/FormLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMetaMethod>
#include <QStringList>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>
#include <stdexcept>

#include "shell/ConclusionButton.h"
#include "shell/InputCell.h"

namespace {

[[noreturn]] void Fail(const QString& description, const QString& what) {
    throw std::runtime_error(QStringLiteral("The layout description %1 cannot be used: %2")
                                 .arg(description, what)
                                 .toStdString());
}

struct Binding {
    QString sender, signal, receiver, slot;
};

// Creates our own controls where the description names them, and the window itself as the
// top-level widget.
class Loader : public QUiLoader {
public:
    explicit Loader(QWidget* form) : m_form(form) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* widget = nullptr;
        if (!parent && className == QLatin1String(m_form->metaObject()->className())) {
            widget = m_form;
        } else if (className == QLatin1String("InputCell")) {
            widget = new InputCell(parent);
        } else if (className == QLatin1String("ConclusionButton")) {
            widget = new ConclusionButton(parent);
        } else {
            widget = QUiLoader::createWidget(className, parent, name);
        }
        if (widget) widget->setObjectName(name);
        return widget;
    }

private:
    QWidget* m_form;
};

// What the loader needs of a description besides what Qt's loader reads: the bindings, which Qt's
// loader would skip with at most a warning and are made here instead, and the window's designed
// position, which Qt's loader ignores for the top-level widget.
struct Description {
    QByteArray ui;  // without its connections
    QList<Binding> bindings;
    QPoint position;
};

Description ReadDescription(const QByteArray& content, const QString& path) {
    Description d;
    QXmlStreamReader xml(content);
    QXmlStreamWriter out(&d.ui);
    int connections = 0;    // depth inside <connections>
    int widgets = 0;        // depth of <widget> elements
    bool geometry = false;  // inside the window's own geometry property
    Binding current;
    QString* field = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"connections" || connections > 0) ++connections;
            if (name == u"widget") ++widgets;
            if (name == u"property" && widgets == 1) {
                geometry = xml.attributes().value(QLatin1String("name")) == u"geometry";
            }
            if (geometry && (name == u"x" || name == u"y")) {
                const int value = xml.readElementText().toInt();
                (name == u"x" ? d.position.rx() : d.position.ry()) = value;
                out.writeTextElement(name.toString(), QString::number(value));
                continue;
            }
            field = name == u"sender"     ? &current.sender
                    : name == u"signal"   ? &current.signal
                    : name == u"receiver" ? &current.receiver
                    : name == u"slot"     ? &current.slot
                                          : nullptr;
        } else if (xml.isCharacters() && field && connections > 0) {
            *field += xml.text();
        } else if (xml.isEndElement()) {
            field = nullptr;
            if (xml.name() == u"property") geometry = false;
            if (xml.name() == u"widget") --widgets;
            if (connections > 0) {
                if (xml.name() == u"connection") d.bindings.append(std::exchange(current, {}));
                --connections;
                continue;
            }
        }
        if (connections == 0 && !xml.hasError()) out.writeCurrentToken(xml);
    }
    if (xml.hasError()) {
        Fail(path, QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber()));
    }
    return d;
}

QObject* Named(QWidget* form, const QString& name, const QString& description) {
    if (form->objectName() == name) return form;
    QObject* object = form->findChild<QObject*>(name);
    if (!object)
        Fail(description, QStringLiteral("it binds \"%1\", which it does not create").arg(name));
    return object;
}

void Bind(QWidget* form, const Binding& b, const QString& description) {
    QObject* sender = Named(form, b.sender, description);
    QObject* receiver = Named(form, b.receiver, description);
    const QByteArray signal = QMetaObject::normalizedSignature(b.signal.toLatin1().constData());
    const QByteArray slot = QMetaObject::normalizedSignature(b.slot.toLatin1().constData());
    const int signalIndex = sender->metaObject()->indexOfSignal(signal.constData());
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot.constData());
    if (signalIndex < 0)
        Fail(description, QStringLiteral("%1 has no event %2").arg(b.sender, b.signal));
    if (slotIndex < 0)
        Fail(description, QStringLiteral("%1 has no handler %2").arg(b.receiver, b.slot));
    const QMetaMethod signalMethod = sender->metaObject()->method(signalIndex);
    const QMetaMethod slotMethod = receiver->metaObject()->method(slotIndex);
    if (!QObject::connect(sender, signalMethod, receiver, slotMethod)) {
        Fail(description,
             QStringLiteral("%1 cannot handle %2 of %3").arg(b.slot, b.signal, b.sender));
    }
}

// Collects what Qt complains about while the form is built, for as long as it lives.
class Complaints {
public:
    explicit Complaints(QStringList& found) {
        s_found = &found;
        s_previous = qInstallMessageHandler(&Collect);
    }
    ~Complaints() {
        qInstallMessageHandler(s_previous);
        s_found = nullptr;
    }
    Complaints(const Complaints&) = delete;
    Complaints& operator=(const Complaints&) = delete;

private:
    static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (s_found && type != QtDebugMsg && type != QtInfoMsg) {
            s_found->append(message);
        } else if (s_previous) {
            s_previous(type, context, message);
        }
    }

    static inline QStringList* s_found = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// Qt's loader loads every Qt Designer plugin it finds as it is created (the Qt Quick one drags in
// half of Qt); the window uses none, so it is created where it finds none.
std::unique_ptr<Loader> LoaderWithoutPlugins(QWidget* form) {
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    struct Restore {
        const QStringList& paths;
        ~Restore() { QCoreApplication::setLibraryPaths(paths); }
    } restore{libraryPaths};
    return std::make_unique<Loader>(form);
}

}  // namespace

void LoadForm(const QString& description, QWidget* form) {
    QFile file(description);
    if (!file.open(QIODevice::ReadOnly)) Fail(description, file.errorString());
    Description parsed = ReadDescription(file.readAll(), description);
    QBuffer buffer(&parsed.ui);
    buffer.open(QIODevice::ReadOnly);

    QStringList found;
    const std::unique_ptr<Loader> loader = LoaderWithoutPlugins(form);
    QWidget* root = nullptr;
    {
        const Complaints complaints(found);
        root = loader->load(&buffer, nullptr);
    }

    if (!found.isEmpty()) Fail(description, found.join(QStringLiteral("; ")));
    if (root != form) {
        delete root;
        Fail(description, loader->errorString().isEmpty()
                              ? QStringLiteral("it does not describe %1")
                                    .arg(QLatin1String(form->metaObject()->className()))
                              : loader->errorString());
    }
    // Qt's loader keeps a property that no control has as a dynamic property, without a word.
    QList<QObject*> objects = form->findChildren<QObject*>();
    objects.append(form);
    for (QObject* object : objects) {
        for (const QByteArray& name : object->dynamicPropertyNames()) {
            if (name.startsWith("_q_")) continue;  // Qt's own bookkeeping
            Fail(description, QStringLiteral("%1 has no property %2")
                                  .arg(object->objectName(), QString::fromLatin1(name)));
        }
    }
    for (const Binding& b : parsed.bindings)
        Bind(form, b, description);
    form->move(parsed.position);
}
