// TSpinEdit64: text, range and steps of the 64-bit spin box.
#include "TSpinEdit64.h"

#include <QLineEdit>

#include <limits>

// The line edit's text is the only store of the value: value() parses it on each call and setValue
// writes a clamped number back. Both bounds start at 0, so setRange has to come first for other
// values to be accepted.
TSpinEdit64::TSpinEdit64(QWidget* parent) : QAbstractSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    lineEdit()->setText("0");
}

void TSpinEdit64::setRange(int64_t minimum, int64_t maximum) {
    FMin = minimum;
    // A reversed range shrinks to the minimum alone: 10 to 5 becomes 10 to 10.
    FMax = maximum < minimum ? minimum : maximum;
    setValue(value());
}

void TSpinEdit64::setValue(int64_t v) {
    lineEdit()->setText(QString::number(Clamped(v)));
}

int64_t TSpinEdit64::value() const {
    bool ok = false;
    const qlonglong v = text().trimmed().toLongLong(&ok);
    return ok ? Clamped(v) : FMin;
}

void TSpinEdit64::stepBy(int steps) {
    const int64_t v = value();
    // No overflow at the ends of the 64-bit range.
    int64_t next = v;
    // The limit is moved by steps before comparing, so the sum is formed only when it fits.
    if (steps > 0)
        next =
            v > std::numeric_limits<int64_t>::max() - steps ? std::numeric_limits<int64_t>::max() : v + steps;
    else if (steps < 0)
        next =
            v < std::numeric_limits<int64_t>::min() - steps ? std::numeric_limits<int64_t>::min() : v + steps;
    setValue(next);
    selectAll();
}

QValidator::State TSpinEdit64::validate(QString& input, int&) const {
    const QString t = input.trimmed();
    if (t.isEmpty() || t == "-" || t == "+") return QValidator::Intermediate;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok) return QValidator::Invalid;
    // Out of range is still Intermediate, so that with 10 to 50 a "3" can be typed on the way to
    // "30"; fixup turns a final "75" into 50.
    return v >= FMin && v <= FMax ? QValidator::Acceptable : QValidator::Intermediate;
}

void TSpinEdit64::fixup(QString& input) const {
    bool ok = false;
    const qlonglong v = input.trimmed().toLongLong(&ok);
    input = QString::number(ok ? Clamped(v) : FMin);
}

QAbstractSpinBox::StepEnabled TSpinEdit64::stepEnabled() const {
    const int64_t v = value();
    StepEnabled e = StepNone;
    if (v > FMin) e |= StepDownEnabled;
    if (v < FMax) e |= StepUpEnabled;
    return e;
}
