#pragma once
// A single-line edit that lets only the characters of a number be typed. Pasted text
// is not filtered, so whoever reads the text must still check it.

#include <QLineEdit>

class QKeyEvent;

namespace vornui {

class TDecEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TNumericalType NumericType READ NumericType WRITE SetNumericType)

  public:
    enum class TNumericalType { DecimalUnSigned, DecimalSigned, DoubleUnSigned, DoubleSigned };
    Q_ENUM(TNumericalType)

    explicit TDecEdit(QWidget* parent = nullptr);

    // Horizontal part only: left, right or centre.
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void SetAlignment(Qt::Alignment value);

    TNumericalType NumericType() const { return numericType_; }
    void SetNumericType(TNumericalType value);

    // Whether `key`, typed with the caret at `caret` into `text`, may be entered.
    static bool AcceptsChar(char16_t key, TNumericalType type, int caret, const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Turns a character that may not be typed into the null character.
    void KeyPress(char16_t& Key) const;

  private:
    TNumericalType numericType_ = TNumericalType::DecimalUnSigned;
};

}  // namespace vornui
