// Typing into the design system's input field as a person would: the agent's dialogs follow edits,
// not programmatic changes of the text.
#pragma once

#include "testing/helpers/event_loop.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QLineEdit>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace tovik::rovivod_ai::test {

// Selects the field's text, deletes it and types `text` key by key.
inline void typeInto(ui::TovikInputField* field, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(field->editor());
    ASSERT_TRUE(line);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(line, text);
    tovik::test::settle();
}

}  // namespace tovik::rovivod_ai::test
