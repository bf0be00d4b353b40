#pragma once

// The sixteen input cells' texts as the assessment reads them: UTF-8, viewed from copies that
// live as long as this object.

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

#include "core/AssessMeasurements.h"

class CellTexts {
public:
    // `textOf(i)` is the text of the cell of measurement i + 1.
    explicit CellTexts(const std::function<QString(int)>& textOf) {
        for (int i = 0; i < vertebra::MeasurementCount; ++i) {
            m_utf8[i] = textOf(i).toUtf8();
            m_texts[i] =
                std::string_view(m_utf8[i].constData(), static_cast<std::size_t>(m_utf8[i].size()));
        }
    }
    CellTexts(const CellTexts&) = delete;
    CellTexts& operator=(const CellTexts&) = delete;

    const vertebra::MeasurementTexts& Texts() const { return m_texts; }

private:
    std::array<QByteArray, vertebra::MeasurementCount> m_utf8;
    vertebra::MeasurementTexts m_texts;
};
