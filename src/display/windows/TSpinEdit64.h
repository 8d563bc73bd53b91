// TSpinEdit64: a spin box for signed 64-bit values (positions in long run-length records).
#pragma once

#include <QAbstractSpinBox>

#include <cstdint>

class TSpinEdit64 : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit64(QWidget* parent = nullptr);

    void setRange(int64_t minimum, int64_t maximum);
    // Clamped to the range.
    void setValue(int64_t value);
    [[nodiscard]] int64_t minimum() const { return FMin; }
    [[nodiscard]] int64_t maximum() const { return FMax; }
    // The value the text stands for: kept inside the range; a text that is not a number is the minimum.
    [[nodiscard]] int64_t value() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    [[nodiscard]] StepEnabled stepEnabled() const override;

private:
    [[nodiscard]] int64_t Clamped(int64_t v) const { return v < FMin ? FMin : v > FMax ? FMax : v; }

    int64_t FMin = 0;
    int64_t FMax = 0;
};
