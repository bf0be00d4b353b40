#pragma once

// Builds a window from its layout description, a Qt Designer form, with a reader of its own: the
// same on every system, and no designer library to load at start. It reads the part of the
// format the window uses, in UTF-8 XML of elements, attributes, text, entities and comments, and
// nothing more:
//
//   <widget class=".." name="..">   the window itself, then its controls of the classes below,
//                                   each created as a child of the widget it stands in
//   <property name="..">            a property the control has, given as <string>, <bool>,
//                                   <number>, <enum>, <set>, <rect>, <size> or <palette> (solid
//                                   colours); a font property as the text QFont::toString gives
//   <item>                          an entry of a combo box, given by its "text" property
//   <tabstops>                      the Tab order, control after control
//   <connections>                   an event of a control bound to a handler, by their names
//   <customwidgets>                 read past: the classes are the program's own
//
// Classes: QLabel, QLineEdit, QComboBox, QFrame, QToolButton, QRadioButton and the program's
// InputCell, CaptionLabel and ConclusionButton. The window's geometry gives its size and the place
// of its frame.
//
// It is strict: anything else in the description, a control, class, property or value it cannot
// use, or a handler that does not bind is an error (std::runtime_error with the reason, naming the
// description). What was built before the error stays as the window's children.

#include <QFont>
#include <QString>
#include <functional>

class QWidget;

// `fitFont`, when given, has the last word on each font the description sets: the font the
// control gets is what it returns for the font as described.
using FontFitting = std::function<QFont(const QFont&)>;
void LoadForm(const QString& description, QWidget* form, const FontFitting& fitFont = {});
