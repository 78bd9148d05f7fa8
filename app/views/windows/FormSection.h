#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tarnwick {

// One section of a settings form: a header (with an optional symbol), its rows on a rounded
// card with hairlines between them, and a footer that explains them.
class FormSection final : public QWidget {
    Q_OBJECT
public:
    // Every label of a form is set in this one size, and so are the buttons in its rows.
    static constexpr qreal labelSize = 13;

    FormSection(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    void clearRows();
    void setFooter(const QString& text);
    QLabel* header() const { return header_; }
    QLabel* footer() const { return footer_; }

    // A row of a label and, at its end, a control.
    static QWidget* row(const QString& label, QWidget* control, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* header_;
    QWidget* card_;
    QVBoxLayout* rows_;
    QLabel* footer_;
};

} // namespace tarnwick
