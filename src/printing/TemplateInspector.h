/*
 * Declares the property pane of the report designer, a scroll area with one form whose rows are
 * shown or hidden to suit the selection. The editors are public members created by the
 * constructor; the private part holds the table of rows and the helpers that carry changes to the
 * document.
 */
#pragma once

#include "printing/DesignerTexts.h"

#include <QScrollArea>

#include <functional>
#include <vector>

// Declarations are enough, as the header uses these types only through pointers and references.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TemplateDocument;
struct TemplateBand;
struct TemplateControl;

// The property inspector: the selected controls' properties (the first control's values are
// shown; a change applies to every selected control that has the property), or the selected
// band's, or the report's when nothing is selected. Each change is one undo step.
class TemplateInspector : public QScrollArea
{
    Q_OBJECT

public:
    // The document is not owned. It must not be null, since the constructor connects to its
    // signals and reads it at once.
    explicit TemplateInspector(TemplateDocument* document, QWidget* parent = nullptr);

    // Chooses the language of captions and lists; the template is not changed.
    void SetNative(bool native);
    // Takes what is still being typed into the template.
    void Post();

    // Controls.
    QLabel* kindLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QDoubleSpinBox* leftSpin = nullptr;
    QDoubleSpinBox* topSpin = nullptr;
    QDoubleSpinBox* widthSpin = nullptr;
    QDoubleSpinBox* heightSpin = nullptr;
    QPlainTextEdit* textEdit = nullptr;
    QComboBox* parameterCombo = nullptr;
    QComboBox* fieldCombo = nullptr;
    QComboBox* categoryCombo = nullptr;
    QComboBox* formatCombo = nullptr;
    QComboBox* summaryCombo = nullptr;
    QComboBox* systemVarCombo = nullptr;
    QComboBox* shapeCombo = nullptr;
    QComboBox* chartCombo = nullptr;
    QComboBox* fontCombo = nullptr;
    // The value 0 is displayed as "default".
    QDoubleSpinBox* fontSizeSpin = nullptr;
    QCheckBox* boldCheck = nullptr;
    QCheckBox* italicCheck = nullptr;
    QCheckBox* underlineCheck = nullptr;
    QComboBox* hAlignCombo = nullptr;
    QComboBox* vAlignCombo = nullptr;
    QCheckBox* wrapCheck = nullptr;
    QDoubleSpinBox* paddingSpin = nullptr;
    QCheckBox* borderChecks[4] = {}; // left, top, right, bottom
    QDoubleSpinBox* borderWidthSpin = nullptr;
    QPushButton* borderColorButton = nullptr;
    QPushButton* textColorButton = nullptr;
    QPushButton* backColorButton = nullptr;
    QPushButton* noBackColorButton = nullptr;
    QPushButton* loadPictureButton = nullptr;
    QPushButton* clearPictureButton = nullptr;
    QPushButton* loadSubReportButton = nullptr;
    // Bands.
    QDoubleSpinBox* bandHeightSpin = nullptr;
    QCheckBox* canGrowCheck = nullptr;
    QComboBox* groupFieldCombo = nullptr;
    // The report.
    QLineEdit* titleEdit = nullptr;
    QComboBox* reportFontCombo = nullptr;
    QDoubleSpinBox* reportFontSizeSpin = nullptr;

public Q_SLOTS:
    // Shows the document's present state; runs on every change of the template or the selection.
    void Refresh();

private:
    // What the pane describes at the moment; a row shows only when its own target matches.
    enum class Target
    {
        Report,
        Band,
        Controls,
    };
    // One line of the form, with what Relabel needs to name it and Refresh to show or hide it.
    struct Row
    {
        QLabel* label;
        QWidget* editor;
        DesignerWord word;
        std::function<bool(const TemplateControl&)> shownFor; // control rows
        Target target;
    };

    // Returns the editor it was given.
    QWidget* AddRow(DesignerWord word, QWidget* editor, Target target,
                    std::function<bool(const TemplateControl&)> shownFor = {});
    void ApplyToControls(const std::function<void(TemplateControl&)>& change);
    void ApplyToBand(const std::function<void(TemplateBand&)>& change);
    // The function given must return the same colour member for every control.
    void PickColor(const std::function<QColor&(TemplateControl&)>& member);
    void LoadPicture();
    void LoadSubReport();
    void FillChoices(QComboBox* combo, const std::vector<DesignerWord>& words);
    void Relabel();

    TemplateDocument* m_document;
    QFormLayout* m_form = nullptr;
    std::vector<Row> m_rows;
    bool m_native = true;
    // True while Refresh fills the editors; handlers that write to the document return early then.
    bool m_refreshing = false;
};
