/*
 * Builds a form of editors for a report template and keeps it in step with a TemplateDocument. The
 * constructor lays out the rows once; Refresh then shows those that fit the selection and copies
 * the document's values into the editors. A user's change goes the other way: an editor's signal
 * leads to TemplateDocument::Edit, mostly through ApplyToControls or ApplyToBand. The document's
 * changed and selectionChanged signals lead back to Refresh, and m_refreshing marks the time in
 * which editor signals must not count as edits. Relabel has to run before the first Refresh,
 * because it fills the lists Refresh selects from.
 */
#include "printing/TemplateInspector.h"

#include "platform/Dialogs.h"
#include "platform/reporting/TemplateDocument.h"
#include "platform/reporting/TemplateFile.h"
#include "platform/reporting/TemplatePainter.h"
#include "platform/reporting/TemplateValues.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The step name handed to Edit by every change made here, whichever property it touches.
QString PropertyStep()
{
    return QStringLiteral("修改属性");
}

// A multi-line text box that reports the end of typing when it loses the focus, like a line edit.
class InspectorTextEdit final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Empty until the constructor sets it, so both callers test it before the call.
    std::function<void()> finished;

protected:
    void focusOutEvent(QFocusEvent* event) final
    {
        // Runs before the base class handles the event, so the text is taken over while the box is
        // still in its focused state.
        if (finished)
            finished();
        QPlainTextEdit::focusOutEvent(event);
    }
};

// Makes the number box shared by the whole form. The arrows move by 0.5, so 12.30 goes to 12.80;
// font sizes and the border width reuse it and then set their own decimals or step.
QDoubleSpinBox* MillimetreSpin(QWidget* parent, double min, double max)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(min, max);
    spin->setDecimals(2);
    spin->setSingleStep(0.5);
    // Only a finished value (Enter, focus out, the arrows) becomes an undo step.
    spin->setKeyboardTracking(false);
    return spin;
}

// Shows a colour on its button. An invalid QColor stands for "no colour": the button gets the
// given text and an empty style sheet, which removes the background left by an earlier colour.
void SetColorButton(QPushButton* button, const QColor& color, const QString& none)
{
    if (!color.isValid()) {
        button->setText(none);
        button->setStyleSheet(QString());
        return;
    }
    button->setText(color.name());
    // The caption flips at half lightness to stay readable: #000080 has lightness 64 and gets
    // white text, #c0c0c0 has 192 and gets black.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }")
            .arg(color.name(), color.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

// Shows a stored text in a combo. A listed item wins, and MatchFixedString ignores case, so a
// stored "amount" selects an item "Amount". A text that is not listed can only be shown by an
// editable combo; a fixed list keeps its present choice.
void SetComboText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(text);
}

bool TextKind(const TemplateControl& c)
{
    return IsTemplateTextKind(c.kind);
}

// True when the control's kind is one of those listed. The rows use it twice: to decide whether
// they show, and again while writing, to pass over selected controls of other kinds.
bool Is(const TemplateControl& c, std::initializer_list<TemplateControlKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end();
}

} // namespace

// Builds all rows for controls, bands and the report at once, in the order they appear. Nothing is
// created or destroyed later; Refresh only hides and shows rows. The editors are connected while
// still blank, and the document's signals are connected last, when every member that Refresh
// touches exists.
TemplateInspector::TemplateInspector(TemplateDocument* document, QWidget* parent)
    : QScrollArea(parent), m_document(document)
{
    auto* page = new QWidget(this);
    m_form = new QFormLayout(page);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Comes before the first AddRow, which takes widget() as the parent of its labels.
    setWidget(page);
    // The page follows the width of the pane; with the horizontal bar switched off below, a page
    // wider than the pane could not be scrolled sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(280);

    using K = TemplateControlKind;
    // ----- controls
    kindLabel = new QLabel(page);
    AddRow(DesignerWord::Kind, kindLabel, Target::Controls);
    nameEdit = new QLineEdit(page);
    AddRow(DesignerWord::Name, nameEdit, Target::Controls);
    // A name belongs to one control, so with two or more selected nothing is written; Refresh also
    // disables the box then. Blanks around the name are dropped.
    connect(nameEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_document->Selection().size() == 1)
            ApplyToControls([&](TemplateControl& c) { c.name = nameEdit->text().trimmed(); });
    });
    // Negative values are allowed in all four boxes. For width and height they matter to lines
    // only, and the handlers below cut them off for other kinds.
    leftSpin = MillimetreSpin(page, -5000, 5000);
    topSpin = MillimetreSpin(page, -5000, 5000);
    widthSpin = MillimetreSpin(page, -5000, 5000);
    heightSpin = MillimetreSpin(page, -5000, 5000);
    AddRow(DesignerWord::Left, leftSpin, Target::Controls);
    AddRow(DesignerWord::Top, topSpin, Target::Controls);
    AddRow(DesignerWord::Width, widthSpin, Target::Controls);
    AddRow(DesignerWord::Height, heightSpin, Target::Controls);
    connect(leftSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { ApplyToControls([&](TemplateControl& c) { c.x = v; }); });
    connect(topSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { ApplyToControls([&](TemplateControl& c) { c.y = v; }); });
    // Only a line runs backwards; a box is never narrower than nothing.
    connect(widthSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        ApplyToControls([&](TemplateControl& c) { c.width = c.kind == K::Line ? v : std::max(0.0, v); });
    });
    connect(heightSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        ApplyToControls([&](TemplateControl& c) { c.height = c.kind == K::Line ? v : std::max(0.0, v); });
    });

    auto* text = new InspectorTextEdit(page);
    // Tab leaves the box instead of inserting a tab character, and leaving it is what hands the
    // text over.
    text->setTabChangesFocus(true);
    // Room for about four lines of text, plus 10 pixels for the frame and margins.
    text->setFixedHeight(fontMetrics().lineSpacing() * 4 + 10);
    // Reads the box once, then writes the same text to each selected control of a fitting kind. If
    // no control differs from it, ApplyToControls reports no change to the document.
    text->finished = [this] {
        const QString value = textEdit->toPlainText();
        ApplyToControls([&](TemplateControl& c) {
            if (TextKind(c) || Is(c, {K::RichTextBox, K::Chart}))
                c.text = value;
        });
    };
    textEdit = text;
    AddRow(DesignerWord::Text, textEdit, Target::Controls, [](const TemplateControl& c) {
        return Is(c, {K::StaticBox, K::MemoBox, K::RichTextBox, K::Chart});
    });

    // Makes an editable combo with suggestions. The shown test decides on the row by the first
    // selected control, while set runs for every selected control and so repeats the kind test
    // itself: with a FieldBox and a StaticBox selected, a format reaches only the FieldBox.
    auto nameCombo = [&](DesignerWord word, std::function<bool(const TemplateControl&)> shown,
                         std::function<void(TemplateControl&, const QString&)> set) {
        auto* combo = new QComboBox(page);
        combo->setEditable(true);
        // Typed text must not join the list, which holds only names from the template, font
        // families or fixed formats.
        combo->setInsertPolicy(QComboBox::NoInsert);
        AddRow(word, combo, Target::Controls, std::move(shown));
        // Combo and set are captured by value because they are local to this helper, while the
        // connections live on after the constructor has returned.
        auto apply = [this, combo, set] {
            const QString value = combo->currentText().trimmed();
            ApplyToControls([&](TemplateControl& c) { set(c, value); });
        };
        // Typing ends with editingFinished, a pick from the list comes as activated, so both are
        // needed. If both arrive for one value, the second finds the controls already equal and
        // changes nothing.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, apply);
        connect(combo, &QComboBox::activated, this, apply);
        return combo;
    };
    parameterCombo = nameCombo(
        DesignerWord::Parameter, [](const TemplateControl& c) { return c.kind == K::StaticBox; },
        [](TemplateControl& c, const QString& v) {
            if (c.kind == K::StaticBox)
                c.parameter = v;
        });
    fieldCombo = nameCombo(
        DesignerWord::Field,
        [](const TemplateControl& c) {
            return Is(c, {K::FieldBox, K::SummaryBox, K::Chart});
        },
        [](TemplateControl& c, const QString& v) {
            if (Is(c, {K::FieldBox, K::SummaryBox, K::Chart}))
                c.field = v;
        });
    categoryCombo = nameCombo(
        DesignerWord::CategoryField, [](const TemplateControl& c) { return c.kind == K::Chart; },
        [](TemplateControl& c, const QString& v) {
            if (c.kind == K::Chart)
                c.categoryField = v;
        });
    formatCombo = nameCombo(
        DesignerWord::Format,
        [](const TemplateControl& c) {
            return Is(c, {K::FieldBox, K::SummaryBox, K::SystemVarBox});
        },
        [](TemplateControl& c, const QString& v) {
            if (Is(c, {K::FieldBox, K::SummaryBox, K::SystemVarBox}))
                c.format = v;
        });
    // Suggestions only, as other formats can be typed. Unlike the parameter and field lists, this
    // one is filled once and Refresh does not rebuild it. The blank first item clears the format.
    formatCombo->addItems({QString(), QStringLiteral("%.2f"), QStringLiteral("%.0f"),
                           QString::fromUtf16(kCapitalAmountFormat), QStringLiteral("%Y-%m-%d"),
                           QStringLiteral("%Y年%m月%d日"), QStringLiteral("%Y-%m-%d %H:%M:%S")});

    // Makes a fixed list whose item position is the enum value: picking the third summary passes
    // 2, which is cast to TemplateSummary. The words given to FillChoices must therefore stand in
    // the order of the enum.
    auto choice = [&](DesignerWord word, std::function<bool(const TemplateControl&)> shown,
                      std::function<void(TemplateControl&, int)> set) {
        auto* combo = new QComboBox(page);
        AddRow(word, combo, Target::Controls, std::move(shown));
        // Qt sends activated only for a choice by the user, so the setCurrentIndex calls in
        // Refresh and FillChoices do not come through here.
        connect(combo, &QComboBox::activated, this,
                [this, set](int index) { ApplyToControls([&](TemplateControl& c) { set(c, index); }); });
        return combo;
    };
    summaryCombo = choice(
        DesignerWord::Summary, [](const TemplateControl& c) { return c.kind == K::SummaryBox; },
        [](TemplateControl& c, int i) {
            if (c.kind == K::SummaryBox)
                c.summary = static_cast<TemplateSummary>(i);
        });
    systemVarCombo = choice(
        DesignerWord::SystemVar, [](const TemplateControl& c) { return c.kind == K::SystemVarBox; },
        [](TemplateControl& c, int i) {
            if (c.kind == K::SystemVarBox)
                c.systemVar = static_cast<TemplateSystemVar>(i);
        });
    shapeCombo = choice(
        DesignerWord::Shape, [](const TemplateControl& c) { return c.kind == K::ShapeBox; },
        [](TemplateControl& c, int i) {
            if (c.kind == K::ShapeBox)
                c.shape = static_cast<TemplateShape>(i);
        });
    chartCombo = choice(
        DesignerWord::Chart, [](const TemplateControl& c) { return c.kind == K::Chart; },
        [](TemplateControl& c, int i) {
            if (c.kind == K::Chart)
                c.chart = static_cast<TemplateChartKind>(i);
        });

    // ----- font and text layout
    auto fontShown = [](const TemplateControl& c) {
        return TextKind(c) || Is(c, {K::RichTextBox, K::Chart});
    };
    // The word for "default" in the list stands for an empty family, so the translated word itself
    // never gets stored as a font name. An emptied box gives the same result.
    fontCombo = nameCombo(DesignerWord::Font, fontShown, [this](TemplateControl& c, const QString& v) {
        c.font.family = v == DesignerText(DesignerWord::Default, m_native) ? QString() : v;
    });
    // The lowest value, 0, is shown as the "default" word, which Refresh sets as the special value
    // text.
    fontSizeSpin = MillimetreSpin(page, 0, 500);
    fontSizeSpin->setDecimals(1);
    AddRow(DesignerWord::FontSize, fontSizeSpin, Target::Controls, fontShown);
    connect(fontSizeSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { ApplyToControls([&](TemplateControl& c) { c.font.size = v; }); });
    auto* style = new QWidget(page);
    auto* styleRow = new QHBoxLayout(style);
    styleRow->setContentsMargins(0, 0, 0, 0);
    boldCheck = new QCheckBox(style);
    italicCheck = new QCheckBox(style);
    underlineCheck = new QCheckBox(style);
    for (QCheckBox* box : {boldCheck, italicCheck, underlineCheck})
        styleRow->addWidget(box);
    styleRow->addStretch();
    // The style boxes share the word Font with the row of the font combo. The property tells
    // Relabel to leave this row's label blank, so the word does not appear twice.
    AddRow(DesignerWord::Font, style, Target::Controls, fontShown)->setProperty("styleRow", true);
    // The check boxes use clicked, not toggled: setChecked in Refresh sends toggled but not
    // clicked, so showing a state does not write it back.
    connect(boldCheck, &QCheckBox::clicked, this,
            [this](bool on) { ApplyToControls([&](TemplateControl& c) { c.font.bold = on; }); });
    connect(italicCheck, &QCheckBox::clicked, this,
            [this](bool on) { ApplyToControls([&](TemplateControl& c) { c.font.italic = on; }); });
    connect(underlineCheck, &QCheckBox::clicked, this,
            [this](bool on) { ApplyToControls([&](TemplateControl& c) { c.font.underline = on; }); });
    hAlignCombo = choice(
        DesignerWord::HAlign, [](const TemplateControl& c) { return TextKind(c) || c.kind == K::PictureBox; },
        [](TemplateControl& c, int i) { c.hAlign = static_cast<TemplateHAlign>(i); });
    vAlignCombo = choice(DesignerWord::VAlign, TextKind,
                         [](TemplateControl& c, int i) { c.vAlign = static_cast<TemplateVAlign>(i); });
    wrapCheck = new QCheckBox(page);
    AddRow(DesignerWord::WordWrap, wrapCheck, Target::Controls, TextKind);
    connect(wrapCheck, &QCheckBox::clicked, this,
            [this](bool on) { ApplyToControls([&](TemplateControl& c) { c.wordWrap = on; }); });
    paddingSpin = MillimetreSpin(page, 0, 100);
    AddRow(DesignerWord::Padding, paddingSpin, Target::Controls, [](const TemplateControl& c) {
        return TextKind(c) || Is(c, {K::PictureBox, K::RichTextBox, K::Chart});
    });
    connect(paddingSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { ApplyToControls([&](TemplateControl& c) { c.padding = v; }); });

    // ----- border and colours
    auto* sides = new QWidget(page);
    auto* sidesRow = new QHBoxLayout(sides);
    sidesRow->setContentsMargins(0, 0, 0, 0);
    // The index means left, top, right, bottom, in this order, here as well as in Relabel and
    // Refresh. Changing it in one place would tick one side and set another.
    for (int i = 0; i < 4; ++i) {
        borderChecks[i] = new QCheckBox(sides);
        sidesRow->addWidget(borderChecks[i]);
        connect(borderChecks[i], &QCheckBox::clicked, this, [this, i](bool on) {
            ApplyToControls([&](TemplateControl& c) {
                // Picks the member by index: with i = 2 only border.right is written and the other
                // three sides keep their state, which may differ between the selected controls.
                bool* side[] = {&c.border.left, &c.border.top, &c.border.right, &c.border.bottom};
                *side[i] = on;
            });
        });
    }
    sidesRow->addStretch();
    AddRow(DesignerWord::Border, sides, Target::Controls, [](const TemplateControl& c) {
        return !Is(c, {K::Line, K::ShapeBox});
    });
    borderWidthSpin = MillimetreSpin(page, 0, 50);
    borderWidthSpin->setSingleStep(0.1);
    AddRow(DesignerWord::BorderWidth, borderWidthSpin, Target::Controls);
    connect(borderWidthSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { ApplyToControls([&](TemplateControl& c) { c.border.width = v; }); });
    borderColorButton = new QPushButton(page);
    AddRow(DesignerWord::BorderColor, borderColorButton, Target::Controls);
    // The lambda returns a reference, so PickColor can use one accessor both for reading the
    // present colour and for writing the new one.
    connect(borderColorButton, &QPushButton::clicked, this,
            [this] { PickColor([](TemplateControl& c) -> QColor& { return c.border.color; }); });
    textColorButton = new QPushButton(page);
    AddRow(DesignerWord::TextColor, textColorButton, Target::Controls,
           [](const TemplateControl& c) { return TextKind(c) || c.kind == K::Chart; });
    connect(textColorButton, &QPushButton::clicked, this,
            [this] { PickColor([](TemplateControl& c) -> QColor& { return c.textColor; }); });
    auto* back = new QWidget(page);
    auto* backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(0, 0, 0, 0);
    backColorButton = new QPushButton(back);
    // The colour dialog can only return a colour, so going back to "none", an invalid QColor,
    // needs its own button.
    noBackColorButton = new QPushButton(back);
    backRow->addWidget(backColorButton, 1);
    backRow->addWidget(noBackColorButton);
    AddRow(DesignerWord::BackColor, back, Target::Controls,
           [](const TemplateControl& c) { return c.kind != K::Line; });
    connect(backColorButton, &QPushButton::clicked, this,
            [this] { PickColor([](TemplateControl& c) -> QColor& { return c.backColor; }); });
    connect(noBackColorButton, &QPushButton::clicked, this,
            [this] { ApplyToControls([](TemplateControl& c) { c.backColor = QColor(); }); });

    // ----- picture and sub-report
    auto* picture = new QWidget(page);
    auto* pictureRow = new QHBoxLayout(picture);
    pictureRow->setContentsMargins(0, 0, 0, 0);
    loadPictureButton = new QPushButton(picture);
    clearPictureButton = new QPushButton(picture);
    pictureRow->addWidget(loadPictureButton, 1);
    pictureRow->addWidget(clearPictureButton);
    AddRow(DesignerWord::Picture, picture, Target::Controls,
           [](const TemplateControl& c) { return c.kind == K::PictureBox; });
    connect(loadPictureButton, &QPushButton::clicked, this, &TemplateInspector::LoadPicture);
    // Emptying the bytes removes the picture; other kinds in the selection are passed over.
    connect(clearPictureButton, &QPushButton::clicked, this, [this] {
        ApplyToControls([](TemplateControl& c) {
            if (c.kind == K::PictureBox)
                c.picture.clear();
        });
    });
    loadSubReportButton = new QPushButton(page);
    AddRow(DesignerWord::SubReport, loadSubReportButton, Target::Controls,
           [](const TemplateControl& c) { return c.kind == K::SubReport; });
    connect(loadSubReportButton, &QPushButton::clicked, this, &TemplateInspector::LoadSubReport);

    // ----- bands
    bandHeightSpin = MillimetreSpin(page, 0, 5000);
    AddRow(DesignerWord::BandHeight, bandHeightSpin, Target::Band);
    connect(bandHeightSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { ApplyToBand([&](TemplateBand& b) { b.height = v; }); });
    canGrowCheck = new QCheckBox(page);
    AddRow(DesignerWord::CanGrow, canGrowCheck, Target::Band);
    connect(canGrowCheck, &QCheckBox::clicked, this,
            [this](bool on) { ApplyToBand([&](TemplateBand& b) { b.canGrow = on; }); });
    groupFieldCombo = new QComboBox(page);
    groupFieldCombo->setEditable(true);
    groupFieldCombo->setInsertPolicy(QComboBox::NoInsert);
    AddRow(DesignerWord::GroupField, groupFieldCombo, Target::Band);
    // Renames the field a group is built on. An empty entry is ignored, so a group cannot lose its
    // field by clearing the box, and without a current band there is nothing to change.
    auto applyGroupField = [this] {
        const QString value = groupFieldCombo->currentText().trimmed();
        const int band = m_document->CurrentBand();
        if (m_refreshing || value.isEmpty() || band < 0)
            return;
        m_document->Edit(PropertyStep(), [&](ReportTemplate& t, ControlRefs&, int&) {
            // A copy, not a reference: the loop below overwrites the very member it comes from,
            // and the bands after that one would then be compared with the new name.
            const QString old = t.bands[static_cast<size_t>(band)].groupField;
            // A band without a group field is not turned into a group here; returning false tells
            // Edit that nothing changed.
            if (old.isEmpty() || old == value)
                return false;
            // The header and the footer of a group change together; they are one group.
            for (TemplateBand& b : t.bands) {
                // Header "Region" and footer "region" count as one group because case is ignored.
                // Choosing "Customer" sets both to "Customer".
                if ((b.kind == TemplateBandKind::GroupHeader || b.kind == TemplateBandKind::GroupFooter) &&
                    b.groupField.compare(old, Qt::CaseInsensitive) == 0)
                    b.groupField = value;
            }
            // Makes the new name known to the template's fields, as it may have been typed rather
            // than picked.
            t.AddField(value);
            return true;
        });
    };
    connect(groupFieldCombo->lineEdit(), &QLineEdit::editingFinished, this, applyGroupField);
    connect(groupFieldCombo, &QComboBox::activated, this, applyGroupField);

    // ----- the report
    titleEdit = new QLineEdit(page);
    AddRow(DesignerWord::Title, titleEdit, Target::Report);
    // The report's editors call Edit directly, since no selected control or band is involved, so
    // each of them has to test m_refreshing itself.
    connect(titleEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_refreshing)
            return;
        const QString value = titleEdit->text();
        m_document->Edit(PropertyStep(), [&](ReportTemplate& t, ControlRefs&, int&) {
            if (t.title == value)
                return false;
            t.title = value;
            return true;
        });
    });
    reportFontCombo = new QComboBox(page);
    reportFontCombo->setEditable(true);
    reportFontCombo->setInsertPolicy(QComboBox::NoInsert);
    AddRow(DesignerWord::TemplateFont, reportFontCombo, Target::Report);
    // An empty name is refused here, unlike in a control's font: the report's own font offers no
    // "default" entry.
    auto applyReportFont = [this] {
        if (m_refreshing)
            return;
        const QString value = reportFontCombo->currentText().trimmed();
        m_document->Edit(PropertyStep(), [&](ReportTemplate& t, ControlRefs&, int&) {
            if (value.isEmpty() || t.font.family == value)
                return false;
            t.font.family = value;
            return true;
        });
    };
    connect(reportFontCombo->lineEdit(), &QLineEdit::editingFinished, this, applyReportFont);
    connect(reportFontCombo, &QComboBox::activated, this, applyReportFont);
    // Starts at 1, not 0, since the report has no "default" size to show.
    reportFontSizeSpin = MillimetreSpin(page, 1, 500);
    reportFontSizeSpin->setDecimals(1);
    AddRow(DesignerWord::FontSize, reportFontSizeSpin, Target::Report);
    connect(reportFontSizeSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing)
            return;
        m_document->Edit(PropertyStep(), [&](ReportTemplate& t, ControlRefs&, int&) {
            if (t.font.size == v)
                return false;
            t.font.size = v;
            return true;
        });
    });

    // Enter in an edit box ends the typing; it must not press a colour or picture button.
    for (QPushButton* button : page->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Long names (of fonts, say) must not widen the pane.
    for (QComboBox* combo : page->findChildren<QComboBox*>()) {
        // The width comes from the minimum length set below, six characters, and not from the
        // longest item.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
    }
    const QStringList families = QFontDatabase::families();
    // Item 0 is a placeholder for "default". Relabel gives it its text, and Refresh selects it for
    // an empty family, so it must stay the first item.
    fontCombo->addItem(QString());
    fontCombo->addItems(families);
    reportFontCombo->addItems(families);

    connect(m_document, &TemplateDocument::changed, this, &TemplateInspector::Refresh);
    connect(m_document, &TemplateDocument::selectionChanged, this, &TemplateInspector::Refresh);
    // Relabel first: it needs the rows and item 0 of the font combo, and the fixed lists it fills
    // must have items before Refresh can select one by index.
    Relabel();
    Refresh();
}

// Adds a labelled row and records when it shows. The label stays blank until Relabel sets its text
// from the word. An empty shownFor means the row shows for every kind of control. The editor is
// returned so that the caller can still mark it, as the style row does.
QWidget* TemplateInspector::AddRow(DesignerWord word, QWidget* editor, Target target,
                                   std::function<bool(const TemplateControl&)> shownFor)
{
    auto* label = new QLabel(widget());
    m_form->addRow(label, editor);
    m_rows.push_back({label, editor, word, std::move(shownFor), target});
    return editor;
}

// Switches the language of the captions. Relabel handles the fixed texts; Refresh must follow
// because the kind, the "no colour" and the "default" size texts are written there.
void TemplateInspector::SetNative(bool native)
{
    if (m_native == native)
        return;
    m_native = native;
    Relabel();
    Refresh();
}

// Refills a fixed list in the current language. Clearing drops the selection, so the index is kept
// and set again; it still means the same choice, since only the wording changes. On the first call
// the list is empty and the index is -1, which leaves it unselected until Refresh.
void TemplateInspector::FillChoices(QComboBox* combo, const std::vector<DesignerWord>& words)
{
    const int current = combo->currentIndex();
    combo->clear();
    for (const DesignerWord w : words)
        combo->addItem(DesignerText(w, m_native));
    combo->setCurrentIndex(current);
}

// Sets every text that depends on the language but not on the selection. It runs without
// m_refreshing, which works because the lists it rebuilds report only choices made by the user.
void TemplateInspector::Relabel()
{
    for (const Row& row : m_rows)
        row.label->setText(row.editor->property("styleRow").toBool() ? QString()
                                                                     : DesignerText(row.word, m_native));
    using W = DesignerWord;
    FillChoices(summaryCombo, {W::Sum, W::Count, W::Average, W::Minimum, W::Maximum});
    FillChoices(systemVarCombo, {W::PageNumber, W::PageCount, W::CurrentDate});
    FillChoices(shapeCombo, {W::Rectangle, W::RoundRect, W::Ellipse});
    FillChoices(chartCombo, {W::BarChart, W::LineChart});
    FillChoices(hAlignCombo, {W::AlignLeft, W::AlignCenter, W::AlignRight});
    FillChoices(vAlignCombo, {W::AlignTop, W::AlignMiddle, W::AlignBottom});
    boldCheck->setText(DesignerText(W::Bold, m_native));
    italicCheck->setText(DesignerText(W::Italic, m_native));
    underlineCheck->setText(DesignerText(W::Underline, m_native));
    const W sideWords[] = {W::SideLeft, W::SideTop, W::SideRight, W::SideBottom};
    for (int i = 0; i < 4; ++i)
        borderChecks[i]->setText(DesignerText(sideWords[i], m_native));
    // The row's label already names this box, so it carries no caption of its own; the same goes
    // for word wrap.
    canGrowCheck->setText(QString());
    wrapCheck->setText(QString());
    noBackColorButton->setText(DesignerText(W::NoColor, m_native));
    loadPictureButton->setText(DesignerText(W::LoadPicture, m_native));
    clearPictureButton->setText(DesignerText(W::ClearPicture, m_native));
    fontCombo->setItemText(0, DesignerText(W::Default, m_native));
}

// Copies the document into the editors. It chooses the group of rows, hides what does not fit the
// first selected control, rebuilds the name lists and then sets the values. Nothing is written
// back, whatever signals the setters send.
void TemplateInspector::Refresh()
{
    // Spin boxes send valueChanged from setValue, and hiding a focused line edit can send
    // editingFinished. Without the flag, showing an x of 10.123 in a box with two decimals would
    // store 10.12.
    m_refreshing = true;
    const ReportTemplate& t = m_document->Template();
    const ControlRefs& selection = m_document->Selection();
    const int band = m_document->CurrentBand();
    // Controls win over a band, and a band over the report: two selected controls with current
    // band 3 show control rows, band 3 alone shows band rows, and no selection with band -1 shows
    // the report.
    const Target target = !selection.empty() ? Target::Controls : band >= 0 ? Target::Band : Target::Report;
    // The first selected control supplies all values shown. The pointer is null without a
    // selection or if the reference finds nothing, and the control editors then keep their old
    // contents.
    const TemplateControl* c = selection.empty() ? nullptr : FindControl(t, selection.front());
    const TemplateBand* b = band >= 0 ? &t.bands[static_cast<size_t>(band)] : nullptr;
    const bool group =
        b && (b->kind == TemplateBandKind::GroupHeader || b->kind == TemplateBandKind::GroupFooter);

    for (const Row& row : m_rows) {
        bool shown = row.target == target;
        if (shown && c && row.shownFor)
            shown = row.shownFor(*c);
        // The group field fits only group headers and footers. This is tested here because
        // shownFor looks at controls, not at bands.
        if (row.editor == groupFieldCombo)
            shown = shown && group;
        m_form->setRowVisible(row.editor, shown);
    }

    // Rebuilds the list of an editable combo without losing its text. After clear and addItems the
    // first item would show as if it were the value, so the former text is put back.
    auto fill = [](QComboBox* combo, const QStringList& items) {
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(items);
        combo->setEditText(text);
    };
    QStringList parameterNames;
    for (const TemplateParameter& p : t.parameters)
        parameterNames.append(p.name);
    fill(parameterCombo, parameterNames);
    fill(fieldCombo, t.fields);
    fill(categoryCombo, t.fields);
    fill(groupFieldCombo, t.fields);

    if (c) {
        const QString none = DesignerText(DesignerWord::NoColor, m_native);
        kindLabel->setText(ControlKindText(c->kind, m_native));
        nameEdit->setText(c->name);
        // Matches the test in the name handler, which writes only for a single control.
        nameEdit->setEnabled(selection.size() == 1);
        leftSpin->setValue(c->x);
        topSpin->setValue(c->y);
        widthSpin->setValue(c->width);
        heightSpin->setValue(c->height);
        // Setting the text, even the same one, would move the cursor to the start and drop the
        // box's own undo history, so it happens only when there is a difference.
        if (textEdit->toPlainText() != c->text)
            textEdit->setPlainText(c->text);
        SetComboText(parameterCombo, c->parameter);
        SetComboText(fieldCombo, c->field);
        SetComboText(categoryCombo, c->categoryField);
        SetComboText(formatCombo, c->format);
        // The reverse of the cast in the choice handlers: the enum value is used as the position
        // in the list.
        summaryCombo->setCurrentIndex(static_cast<int>(c->summary));
        systemVarCombo->setCurrentIndex(static_cast<int>(c->systemVar));
        shapeCombo->setCurrentIndex(static_cast<int>(c->shape));
        chartCombo->setCurrentIndex(static_cast<int>(c->chart));
        // An empty family has no name to look up, so the "default" item is chosen by its position.
        if (c->font.family.isEmpty())
            fontCombo->setCurrentIndex(0);
        else
            SetComboText(fontCombo, c->font.family);
        fontSizeSpin->setSpecialValueText(DesignerText(DesignerWord::Default, m_native));
        fontSizeSpin->setValue(c->font.size);
        boldCheck->setChecked(c->font.bold);
        italicCheck->setChecked(c->font.italic);
        underlineCheck->setChecked(c->font.underline);
        hAlignCombo->setCurrentIndex(static_cast<int>(c->hAlign));
        vAlignCombo->setCurrentIndex(static_cast<int>(c->vAlign));
        wrapCheck->setChecked(c->wordWrap);
        paddingSpin->setValue(c->padding);
        const bool sides[] = {c->border.left, c->border.top, c->border.right, c->border.bottom};
        for (int i = 0; i < 4; ++i)
            borderChecks[i]->setChecked(sides[i]);
        borderWidthSpin->setValue(c->border.width);
        SetColorButton(borderColorButton, c->border.color, none);
        SetColorButton(textColorButton, c->textColor, none);
        SetColorButton(backColorButton, c->backColor, none);
        clearPictureButton->setEnabled(!c->picture.isEmpty());
        loadSubReportButton->setText(DesignerText(DesignerWord::LoadSubReport, m_native));
    }
    // Also filled while controls are selected, if there is a current band; those rows are merely
    // hidden then.
    if (b) {
        bandHeightSpin->setValue(b->height);
        canGrowCheck->setChecked(b->canGrow);
        SetComboText(groupFieldCombo, b->groupField);
    }
    titleEdit->setText(t.title);
    SetComboText(reportFontCombo, t.font.family);
    // A size of 0 or less is shown as 10. The spin box could not show it, as it starts at 1, and
    // the stored value stays as it is because m_refreshing is still set.
    reportFontSizeSpin->setValue(t.font.size > 0 ? t.font.size : 10.0);
    m_refreshing = false;
}

// Ends the typing by hand for the case that the focus has not left the editor, for example when a
// shortcut is used. Each editor is made to run its normal handler, so the values take the same way
// into the document as usual.
void TemplateInspector::Post()
{
    // With keyboard tracking off, typed digits are not yet the box's value. Reading the text now
    // sends valueChanged if the value differs.
    for (QDoubleSpinBox* spin : findChildren<QDoubleSpinBox*>())
        spin->interpretText();
    for (QLineEdit* edit : {nameEdit, titleEdit, parameterCombo->lineEdit(), fieldCombo->lineEdit(),
                            categoryCombo->lineEdit(), formatCombo->lineEdit(), fontCombo->lineEdit(),
                            groupFieldCombo->lineEdit(), reportFontCombo->lineEdit()}) {
        // Only typing by the user sets this flag, and setText in Refresh clears it, so line edits
        // that merely show a value are left out.
        if (edit->isModified()) {
            // Cleared before the signal, so that the same typing is not reported again by a later
            // call.
            edit->setModified(false);
            Q_EMIT edit->editingFinished();
        }
    }
    // The cast holds because the constructor puts nothing but an InspectorTextEdit into textEdit.
    if (auto* text = static_cast<InspectorTextEdit*>(textEdit); text->finished)
        text->finished();
}

// The common way for changes to controls. The change runs on every selected control inside a
// single Edit, so five controls changed together make one undo step, not five. The change itself
// must skip kinds it does not apply to.
void TemplateInspector::ApplyToControls(const std::function<void(TemplateControl&)>& change)
{
    if (m_refreshing)
        return;
    m_document->Edit(PropertyStep(), [&](ReportTemplate& t, ControlRefs& selection, int&) {
        bool changed = false;
        for (const ControlRef& ref : selection) {
            if (TemplateControl* c = FindControl(t, ref)) {
                // The copy shows whether the change had an effect, so the setters need not report
                // it. One differing control is enough to make the whole edit count.
                const TemplateControl before = *c;
                change(*c);
                changed |= !(before == *c);
            }
        }
        // Follow-up work on names and bands is done once, after all controls have their new
        // values, and left out when nothing differed.
        if (changed) {
            t.CollectNames();
            FitBandsToControls(t, selection);
        }
        return changed;
    });
}

// The same for the current band. Its index is taken beforehand and looked up again in the template
// that Edit passes in; a negative index means no band, and nothing happens.
void TemplateInspector::ApplyToBand(const std::function<void(TemplateBand&)>& change)
{
    const int band = m_document->CurrentBand();
    if (m_refreshing || band < 0)
        return;
    m_document->Edit(PropertyStep(), [&](ReportTemplate& t, ControlRefs&, int&) {
        TemplateBand& b = t.bands[static_cast<size_t>(band)];
        const TemplateBand before = b;
        change(b);
        return !(before == b);
    });
}

// Asks for a colour, starting from that of the first selected control, and gives the result to the
// whole selection. The member function returns the colour to use within a given control.
void TemplateInspector::PickColor(const std::function<QColor&(TemplateControl&)>& member)
{
    const TemplateControl* c = m_document->Selection().empty()
                                   ? nullptr
                                   : FindControl(m_document->Template(), m_document->Selection().front());
    if (!c)
        return;
    // The template is const here but member needs a writable control, so the colour is read from a
    // copy. The copy also means that nothing refers to the document's control while the dialog is
    // open.
    TemplateControl copy = *c;
    // A control without a colour starts the dialog at white; this is only the starting point and
    // is not stored if the user cancels.
    QColorDialog dialog(member(copy).isValid() ? member(copy) : QColor(Qt::white), this);
    if (ExecModal(&dialog) != IDOK)
        return;
    const QColor chosen = dialog.currentColor();
    ApplyToControls([&](TemplateControl& control) { member(control) = chosen; });
}

// Puts a picture file into the selected picture boxes. The template gets the file's bytes, not a
// path, so the file is not needed afterwards.
void TemplateInspector::LoadPicture()
{
    const QString path = PickOpenFile(DesignerText(DesignerWord::LoadPicture, true),
                                      QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that cannot be opened leaves bytes empty and ends here too. Decoding is only a test:
    // the image is thrown away and the original bytes are stored, so a JPEG stays a JPEG.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        ShowMessage(QStringLiteral("无法读取图片：%1").arg(path));
        return;
    }
    ApplyToControls([&](TemplateControl& c) {
        if (c.kind == TemplateControlKind::PictureBox)
            c.picture = bytes;
    });
}

// Embeds another template file in the selected sub-report controls. The file is loaded, turned
// into compact bytes and tried out inside an empty template before the document is touched; a
// failure shows a message and changes nothing.
void TemplateInspector::LoadSubReport()
{
    const QString path = PickOpenFile(DesignerText(DesignerWord::LoadSubReport, true), TemplateFileFilter());
    if (path.isEmpty())
        return;
    ReportTemplate sub;
    QString error;
    if (!LoadReportTemplate(path, &sub, &error)) {
        ShowMessage(error);
        return;
    }
    // The template must still read back once it lies inside this one (sub-reports nest only so
    // deep).
    const QByteArray bytes = SerializeReportTemplate(sub, QJsonDocument::Compact);
    ReportTemplate probe;
    TemplateControl holder;
    holder.kind = TemplateControlKind::SubReport;
    holder.subReport = bytes;
    // The probe is the smallest template that holds the sub-report: one control in one band.
    // Writing it out and parsing it again puts the bytes one level deeper, just as in the
    // document.
    probe.EnsureBand(TemplateBandKind::ReportHeader).controls.push_back(holder);
    ReportTemplate check;
    QString problem;
    // Only success matters; the parsed result in check is not used any further.
    if (!ParseReportTemplate(SerializeReportTemplate(probe), &check, &problem)) {
        ShowMessage(QStringLiteral("无法作为子报表载入：%1\n%2").arg(path, problem));
        return;
    }
    // Stores the same bytes that passed the trial, without serializing again.
    ApplyToControls([&](TemplateControl& c) {
        if (c.kind == TemplateControlKind::SubReport)
            c.subReport = bytes;
    });
}
