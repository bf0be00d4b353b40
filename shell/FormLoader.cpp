/*
 * Fills an existing window from an XML layout description: it creates the controls, sets their
 * properties through Qt's meta-object system and connects events to handlers by name. LoadForm
 * runs the load. A Reader makes one forward pass over the elements, building controls as it meets
 * them but only collecting tab stops and bindings, which are applied afterwards because they refer
 * to controls by name. An element or property the code does not know ends the load with a
 * std::runtime_error naming the description, and errors of the XML layer are turned into the same
 * kind. The window's own position is set last, once everything else has succeeded.
 */
#include "shell/FormLoader.h"

#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPalette>
#include <QRadioButton>
#include <QRect>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <stdexcept>

#include "report/QtComplaints.h"
#include "shell/CaptionLabel.h"
#include "shell/ConclusionButton.h"
#include "shell/InputCell.h"
#include "shell/XmlElements.h"

namespace {

[[noreturn]] void Fail(const QString& description, const QString& what) {
    // Both texts go into one arg() call, which replaces the markers in a single pass, so a "%2"
    // inside a file name or message is not expanded again.
    throw std::runtime_error(QStringLiteral("The layout description %1 cannot be used: %2")
                                 .arg(description, what)
                                 .toStdString());
}

// Gives a constructor an address that the table below can hold. The parent owns the new control,
// so controls made before a failed load are deleted along with the form.
template <class T>
QWidget* Create(QWidget* parent) {
    return new T(parent);
}

// The controls a description may create.
struct ControlClass {
    const char* name;
    QWidget* (*create)(QWidget* parent);
};
// Class names are matched exactly against the description's class attribute. A new kind of control
// needs a row here and a constructor taking its parent.
constexpr ControlClass ControlClasses[] = {
    {"QLabel", &Create<QLabel>},
    {"QLineEdit", &Create<QLineEdit>},
    {"QComboBox", &Create<QComboBox>},
    {"QFrame", &Create<QFrame>},
    {"QToolButton", &Create<QToolButton>},
    {"QRadioButton", &Create<QRadioButton>},
    {"InputCell", &Create<InputCell>},
    {"CaptionLabel", &Create<CaptionLabel>},
    {"ConclusionButton", &Create<ConclusionButton>},
};

// One connection as written, in plain text. Names and signatures are resolved only in Bind, after
// every control exists.
struct Binding {
    QString sender, signal, receiver, slot;
};

// Good for one Read() only, since the XML position moves forward and never back. The accessors
// hold the full results once Read() has returned.
class Reader {
public:
    Reader(const QString& description, const QByteArray& content, QWidget* form,
           const FontFitting& fitFont)
        : m_description(description), m_xml(content), m_form(form), m_fitFont(fitFont) {}

    // The tab stops and connections may stand before or after the window, because they are only
    // stored here. A second top-level widget falls through to Unexpected, as m_rootRead is already
    // set.
    void Read() {
        if (!m_xml.NextChild() || m_xml.Name() != u"ui")
            FailHere(QStringLiteral("it is no layout description"));
        while (Next()) {
            const QStringView element = m_xml.Name();
            if (element == u"class") {
                // Read only to move past it; the class that counts is the window element's own
                // attribute, checked in ReadWindow.
                Text();
            } else if (element == u"widget" && !m_rootRead) {
                ReadWindow();
            } else if (element == u"customwidgets") {
                // Declarations of custom classes have no effect: ControlClasses alone decides what
                // can be created.
                m_xml.Skip();
            } else if (element == u"tabstops") {
                ReadTabStops();
            } else if (element == u"connections") {
                ReadConnections();
            } else {
                Unexpected();
            }
        }
        if (!m_rootRead) FailHere(QStringLiteral("it describes no window"));
        m_xml.Finish();
    }

    const QList<Binding>& Bindings() const { return m_bindings; }
    const QStringList& TabStops() const { return m_tabStops; }
    QPoint Position() const { return m_position; }

private:
    // The next child element of the current one; false at the current one's end.
    bool Next() { return m_xml.NextChild(); }

    QString Text() { return m_xml.Text(); }

    // Surrounding blanks are allowed, so " 12 " gives 12, while "12.5", an empty text or a value
    // beyond int fails. The message names m_element, which must therefore be set before the call.
    int Number() {
        bool ok = false;
        const int value = Text().trimmed().toInt(&ok);
        if (!ok) FailHere(QStringLiteral("<%1> is not a whole number").arg(m_element));
        return value;
    }

    // The line reported is where the reader stands now, so a check should come before the reader
    // moves on.
    [[noreturn]] void FailHere(const QString& what) const {
        Fail(m_description,
             QStringLiteral("%1 (line %2)").arg(what, QString::number(m_xml.Line())));
    }

    [[noreturn]] void Unexpected() const {
        FailHere(QStringLiteral("it has <%1>, which the program does not read")
                     .arg(m_xml.Name().toString()));
    }

    QString Attribute(const char* name) const { return m_xml.Attribute(QLatin1String(name)); }

    // The window is not created here, only filled. Its runtime class must equal the described one
    // exactly, so an instance of a derived class with its own meta-object is refused.
    void ReadWindow() {
        m_rootRead = true;
        const QString className = Attribute("class");
        if (className != QLatin1String(m_form->metaObject()->className())) {
            FailHere(QStringLiteral("it describes %1, not %2")
                         .arg(className, QLatin1String(m_form->metaObject()->className())));
        }
        // The name lets connections refer to the window itself as sender or receiver.
        m_form->setObjectName(Attribute("name"));
        ReadWidgetBody(m_form);
    }

    // Recurses through ReadControl, so nesting in the file becomes parentage among the widgets.
    // Properties take effect in file order: a combo box's currentIndex, for instance, can select
    // an item only if it follows the items.
    void ReadWidgetBody(QWidget* widget) {
        while (Next()) {
            const QStringView element = m_xml.Name();
            if (element == u"property") {
                ReadProperty(widget);
            } else if (element == u"widget") {
                ReadControl(widget);
            } else if (element == u"item") {
                ReadItem(widget);
            } else {
                Unexpected();
            }
        }
    }

    void ReadControl(QWidget* parent) {
        const QString className = Attribute("class");
        const QString name = Attribute("name");
        for (const ControlClass& c : ControlClasses) {
            if (className == QLatin1String(c.name)) {
                QWidget* control = c.create(parent);
                // Named before its body is read, because messages about its properties and items
                // quote this name.
                control->setObjectName(name);
                ReadWidgetBody(control);
                return;
            }
        }
        FailHere(QStringLiteral("%1 is of class %2, which the program does not have")
                     .arg(name, className));
    }

    void ReadItem(QWidget* widget) {
        auto* combo = qobject_cast<QComboBox*>(widget);
        if (!combo) FailHere(QStringLiteral("%1 has no items").arg(widget->objectName()));
        // Each Next() goes one level down, from the item to its property and then to the string;
        // the order of the tests is what moves the reader.
        if (!Next() || m_xml.Name() != u"property" || Attribute("name") != u"text" || !Next() ||
            m_xml.Name() != u"string") {
            FailHere(QStringLiteral("an item of %1 is not a text").arg(widget->objectName()));
        }
        combo->addItem(Text());
        if (Next() || Next()) Unexpected();  // the end of the property, then of the item
    }

    void ReadProperty(QWidget* widget) {
        const QString name = Attribute("name");
        const QMetaObject* meta = widget->metaObject();
        // The lookup comes first because QObject::setProperty would accept a misspelt name and
        // quietly store it as a dynamic property.
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index < 0 || !meta->property(index).isWritable()) {
            FailHere(QStringLiteral("%1 has no property %2").arg(widget->objectName(), name));
        }
        const QMetaProperty property = meta->property(index);
        if (!Next())
            FailHere(QStringLiteral("%1 of %2 has no value").arg(name, widget->objectName()));
        // Copied, because Name() is only a view and reading the value moves the reader past this
        // element.
        m_element = m_xml.Name().toString();
        const QVariant value = Value(property, widget);
        if (Next()) Unexpected();

        // Only the window's own geometry is split up by Place; a control's rectangle is written
        // directly, relative to its parent.
        const bool written = widget == m_form && name == u"geometry"
                                 ? Place(value.toRect())
                                 : property.write(widget, value);
        if (!written) {
            FailHere(QStringLiteral("%1 of %2 cannot be set").arg(name, widget->objectName()));
        }
    }

    // The window is sized as designed and its frame put where the geometry says.
    bool Place(const QRect& geometry) {
        m_form->resize(geometry.size());
        // For x 200, y 100, width 640 and height 480 the window is resized to 640 by 480 at once,
        // and (200, 100) waits for LoadForm to move it there.
        m_position = geometry.topLeft();
        return true;
    }

    // The element's name chooses how the text is read, and the property's type must fit before
    // anything is converted. The result is thus ready for QMetaProperty::write without a guess at
    // conversions.
    QVariant Value(const QMetaProperty& property, QWidget* widget) {
        const QMetaType type = property.metaType();
        auto expect = [&](bool fits) {
            if (!fits) {
                FailHere(QStringLiteral("%1 of %2 cannot take a <%3>")
                             .arg(QLatin1String(property.name()), widget->objectName(), m_element));
            }
        };
        if (m_element == u"string") {
            const QString text = Text();
            // A font is also written as a string, in the form QFont::fromString reads, so the
            // property's type decides between font and plain text.
            if (type.id() == QMetaType::QFont) {
                QFont font;
                if (!font.fromString(text)) FailHere(QStringLiteral("%1 is not a font").arg(text));
                // The fitting function may be empty; the font is then used as described.
                return m_fitFont ? m_fitFont(font) : font;
            }
            expect(type.id() == QMetaType::QString);
            return text;
        }
        if (m_element == u"bool") {
            expect(type.id() == QMetaType::Bool);
            const QString text = Text().trimmed();
            // Only these two lower-case words count; "True" or "1" is refused rather than read as
            // false.
            if (text != u"true" && text != u"false")
                FailHere(QStringLiteral("%1 is neither true nor false").arg(text));
            return text == u"true";
        }
        if (m_element == u"number") {
            expect(type.id() == QMetaType::Int);
            return Number();
        }
        if (m_element == u"enum" || m_element == u"set") {
            expect(property.isEnumType());
            // An enumeration travels as an int, which QMetaProperty::write accepts for enumerated
            // properties and flags.
            return Enumerated(property.enumerator(), Text().trimmed());
        }
        if (m_element == u"rect") {
            expect(type.id() == QMetaType::QRect);
            const QList<int> v = Fields({u"x", u"y", u"width", u"height"});
            return QRect(v[0], v[1], v[2], v[3]);
        }
        if (m_element == u"size") {
            expect(type.id() == QMetaType::QSize);
            const QList<int> v = Fields({u"width", u"height"});
            return QSize(v[0], v[1]);
        }
        if (m_element == u"palette") {
            expect(type.id() == QMetaType::QPalette);
            return Palette();
        }
        Unexpected();
    }

    // "Qt::ClickFocus", "QFrame::Panel", "Qt::AlignLeft|Qt::AlignTop": keys of the property's
    // own enumeration, each with its scope or without.
    int Enumerated(const QMetaEnum& enumeration, const QString& text) {
        // For "Qt::AlignLeft|Qt::AlignTop" the keys give 1 and 32, and the result is 33.
        int value = 0;
        const QStringList keys = text.split(u'|');
        // Combining keys makes sense for flags only; joined bits of a plain enumeration could name
        // an unrelated value.
        if (!enumeration.isFlag() && keys.size() != 1)
            FailHere(QStringLiteral("%1 is not one value").arg(text));
        for (const QString& written : keys) {
            const QString key = written.trimmed();
            const qsizetype scope = key.lastIndexOf(QLatin1String("::"));
            // The text before the last "::" must equal the enumeration's scope. "QFrame::Panel"
            // splits at 6 into "QFrame" and "Panel"; "Qt::Orientation::Horizontal" is refused, as
            // its scope would read "Qt::Orientation" rather than "Qt".
            bool ok = scope < 0 || key.left(scope) == QLatin1String(enumeration.scope());
            const int one = ok ? enumeration.keyToValue(
                                     key.mid(scope < 0 ? 0 : scope + 2).toLatin1().constData(), &ok)
                               : 0;
            if (!ok) {
                FailHere(QStringLiteral("%1 is not a value of %2::%3")
                             .arg(key, QLatin1String(enumeration.scope()),
                                  QLatin1String(enumeration.enumName())));
            }
            value |= one;
        }
        return value;
    }

    // The whole numbers of the current element's children, each named once, in the order asked.
    QList<int> Fields(std::initializer_list<QStringView> names) {
        // Kept because the loop overwrites m_element with each child's name for Number's messages.
        const QString parent = m_element;
        QList<int> values(qsizetype(names.size()));
        QList<bool> given(qsizetype(names.size()), false);
        while (Next()) {
            qsizetype i = 0;
            for (QStringView n : names) {
                if (m_xml.Name() == n) break;
                ++i;
            }
            // An unknown name leaves i at the list's size, and testing that first keeps given[i]
            // within range. A repeated child is refused too. In a rect, a height that comes first
            // still lands in values[3].
            if (i == qsizetype(names.size()) || given[i]) Unexpected();
            m_element = m_xml.Name().toString();
            values[i] = Number();
            given[i] = true;
        }
        if (given.contains(false)) FailHere(QStringLiteral("a <%1> is incomplete").arg(parent));
        return values;
    }

    // Solid colours of some roles in some colour groups; the rest stays the system's.
    QPalette Palette() {
        QPalette palette;
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        while (Next()) {
            const QStringView group = m_xml.Name();
            QPalette::ColorGroup colorGroup = QPalette::Active;
            if (group == u"inactive") {
                colorGroup = QPalette::Inactive;
            } else if (group == u"disabled") {
                colorGroup = QPalette::Disabled;
            } else if (group != u"active") {
                Unexpected();
            }
            while (Next()) {
                if (m_xml.Name() != u"colorrole") Unexpected();
                bool ok = false;
                const int role = roles.keyToValue(Attribute("role").toLatin1().constData(), &ok);
                if (!ok) FailHere(QStringLiteral("%1 is not a colour role").arg(Attribute("role")));
                if (!Next() || m_xml.Name() != u"brush" ||
                    Attribute("brushstyle") != u"SolidPattern" || !Next() ||
                    m_xml.Name() != u"color") {
                    FailHere(QStringLiteral("a colour role is not one solid colour"));
                }
                // Read before Fields moves the reader on to the children, since the attribute
                // belongs to the color element. Without it the colour is opaque.
                const QString alpha = Attribute("alpha");
                m_element = QStringLiteral("color");
                const QList<int> rgb = Fields({u"red", u"green", u"blue"});
                QColor colour(rgb[0], rgb[1], rgb[2], alpha.isEmpty() ? 255 : alpha.toInt());
                // QColor is invalid when a component lies outside 0 to 255, so a red of 256 ends
                // here.
                if (!colour.isValid()) FailHere(QStringLiteral("a colour is out of range"));
                palette.setBrush(colorGroup, static_cast<QPalette::ColorRole>(role), colour);
                if (Next() || Next()) Unexpected();  // the end of the brush, then of the role
            }
        }
        return palette;
    }

    void ReadTabStops() {
        while (Next()) {
            if (m_xml.Name() != u"tabstop") Unexpected();
            m_tabStops.append(Text().trimmed());
        }
    }

    void ReadConnections() {
        while (Next()) {
            if (m_xml.Name() != u"connection") Unexpected();
            Binding b;
            while (Next()) {
                const QStringView part = m_xml.Name();
                QString* field = part == u"sender"     ? &b.sender
                                 : part == u"signal"   ? &b.signal
                                 : part == u"receiver" ? &b.receiver
                                 : part == u"slot"     ? &b.slot
                                                       : nullptr;
                // Parts may come in any order, but no others are taken: the hints element that Qt
                // Designer can write into a connection is refused.
                if (!field) Unexpected();
                *field = Text().trimmed();
            }
            m_bindings.append(b);
        }
    }

    QString m_description;
    XmlElements m_xml;
    QWidget* m_form;
    // A reference, so the caller's function must outlive the reader.
    const FontFitting& m_fitFont;
    bool m_rootRead = false;
    QString m_element;  // the value element being read, for messages
    QList<Binding> m_bindings;
    QStringList m_tabStops;
    // Stays (0, 0) when the description gives the window no geometry.
    QPoint m_position;
};

QObject* Named(QWidget* form, const QString& name, const QString& description) {
    // Checked separately because findChild searches the descendants and never the object itself.
    if (form->objectName() == name) return form;
    QObject* object = form->findChild<QObject*>(name);
    if (!object)
        Fail(description, QStringLiteral("it binds \"%1\", which it does not create").arg(name));
    return object;
}

void Bind(QWidget* form, const Binding& b, const QString& description) {
    QObject* sender = Named(form, b.sender, description);
    QObject* receiver = Named(form, b.receiver, description);
    // The meta-object stores signatures in normalized form, so "textChanged( const QString & )"
    // must become "textChanged(QString)" before the lookup can match.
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
    // Both methods exist by now, but connecting still fails when their arguments do not agree; a
    // handler may take fewer arguments than the event supplies, not more.
    if (!QObject::connect(sender, signalMethod, receiver, slotMethod)) {
        Fail(description,
             QStringLiteral("%1 cannot handle %2 of %3").arg(b.slot, b.signal, b.sender));
    }
}

void SetTabOrder(QWidget* form, const QStringList& stops, const QString& description) {
    QWidget* previous = nullptr;
    for (const QString& name : stops) {
        auto* widget = qobject_cast<QWidget*>(Named(form, name, description));
        if (!widget || widget == form) {
            Fail(description, QStringLiteral("the tab stop %1 is not a control").arg(name));
        }
        // Qt orders tabs in pairs, so stops A, B, C become the calls (A, B) and (B, C). The order
        // of the list matters, and a single stop changes nothing.
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace

// Throws std::runtime_error on failure, and the form may then be partly filled, with controls and
// connections already made. It should be called on a fresh form, since a second load would add a
// second set of controls.
void LoadForm(const QString& description, QWidget* form, const FontFitting& fitFont) {
    QFile file(description);
    if (!file.open(QIODevice::ReadOnly)) Fail(description, file.errorString());
    try {
        Reader reader(description, file.readAll(), form, fitFont);
        QStringList found;
        {
            const QtComplaints complaints;
            // Reading must finish first, as the later steps find controls by name. Binding comes
            // last, so signals sent while properties and items are being set do not reach the
            // handlers bound here.
            reader.Read();
            SetTabOrder(form, reader.TabStops(), description);
            for (const Binding& b : reader.Bindings())
                Bind(form, b, description);
            // Collected before the scope ends and the object is destroyed. A complaint fails the
            // load even when every step reported success.
            found = complaints.Found();
        }
        if (!found.isEmpty()) Fail(description, found.join(QStringLiteral("; ")));
        // Unlike setGeometry, move() places the window's frame, not its inner area, at the given
        // point.
        form->move(reader.Position());
    } catch (const XmlElements::Error& e) {
        // Gives XML errors the same type and wording as the others. Errors already raised by Fail
        // pass this handler untouched.
        Fail(description, QString::fromStdString(e.what()));
    }
}
