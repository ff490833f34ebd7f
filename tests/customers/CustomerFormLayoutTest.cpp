/*
 * Takes the customer form through its two set-up dialogs, the layout designer and the column
 * settings, and checks what each leaves on the open form and in storage. In the first test
 * rectangles go from an ini file to the form, on to the designer and, after a restore, back to
 * both. In the second the dialog's field records end up in the listctrlcolumns table, in the
 * form's labels and in the check that OnOK makes. A DialogScript plays the user, so its step is
 * queued before the call that opens the dialog.
 */
#include "CustomerTestFixture.h"

#include "common/DialogColumn.h"
#include "common/WindowPosInfo.h"
#include "customers/CustomerFormFields.h"
#include "customers/CustomerLayoutDesigner.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include <QLabel>
#include <QPushButton>

namespace {

using CustomerFormLayoutTest = CustomerTest;

constexpr int kSelfDef0Id = 1066;
constexpr int kTypeValuesButtonId = 1316;

TEST_F(CustomerFormLayoutTest, StoredPlacesComeBackAndTheDesignerRestoresTheFormsGrid)
{
    ShowField(QStringLiteral("selfdef0"), 1);
    const int ids[] = {kCompanyId, kSelfDef0Id, kTypeValuesButtonId, IDC_TAB_SETTINGS};
    QMap<int, QRect> grid; // the form's own places, without a layout file
    {
        // The block closes this editor before anything is written to the ini; its geometries are
        // what the restored form and file are compared with at the end.
        CCustomerEdit editor;
        editor.OnInitDialog();
        for (int id : ids)
            grid.insert(id, editor.Control(id)->geometry());
    }

    // A field, a field shown later than the form's first run, a "..." button and a settings
    // button, each placed by the user.
    const QString ini = ConfigPath(QStringLiteral("customerposset.ini"));
    const struct
    {
        const char* section;
        int id;
        QRect stored;
    } placed[] = {
        {"companynameContent", kCompanyId, QRect(400, 300, 150, 24)},
        {"selfdef0Content", kSelfDef0Id, QRect(400, 340, 150, 24)},
        {"setcustomertypeContent", kTypeValuesButtonId, QRect(560, 300, 26, 24)},
        {"assinfosetContent", IDC_TAB_SETTINGS, QRect(600, 340, 110, 28)},
    };
    // Has to come before the second editor's OnInitDialog, because the places are expected on the
    // controls right after it.
    for (const auto& p : placed)
        WriteLayoutRect(ini, QLatin1String(p.section), p.stored);
    CCustomerEdit editor;
    editor.OnInitDialog();
    for (const auto& p : placed)
        EXPECT_EQ(editor.Control(p.id)->geometry(), p.stored) << p.section;

    // The designer shows the form's own controls where the user put them; "恢复默认" brings the
    // form's grid back, and the form takes it.
    DialogScript script;
    script.Next<CCustomerLayoutDesigner>([&](CCustomerLayoutDesigner* d) {
        EXPECT_NE(qobject_cast<QPushButton*>(d->Control(kTypeValuesButtonId)), nullptr);
        EXPECT_NE(qobject_cast<CCustomerTabControl*>(d->Control(IDC_CUSTOMER_TABS)), nullptr);
        for (const auto& p : placed)
            EXPECT_EQ(d->Control(p.id)->geometry(), p.stored) << p.section;
        d->OnRestoreDefault();
        d->done(QDialog::Accepted);
        return IDOK;
    });
    editor.OnLayoutDesign();
    EXPECT_TRUE(script.Unhandled().isEmpty());
    for (const auto& p : placed) {
        // The same editor is still open, so the restored grid must reach its live controls as well
        // as the ini, where each section now holds the grid place instead of the user's.
        EXPECT_EQ(editor.Control(p.id)->geometry(), grid.value(p.id)) << p.section;
        QRect written;
        ReadLayoutRect(ini, QLatin1String(p.section), &written);
        EXPECT_EQ(written, grid.value(p.id)) << p.section;
    }
}

TEST_F(CustomerFormLayoutTest, ColumnSettingsKeepHiddenCaptionsAndCheckOnlyShownRequiredFields)
{
    MessageLog messages;
    DialogScript script;
    CCustomerEdit editor;
    editor.OnInitDialog();
    script.Next<CDialogColumn>([](CDialogColumn* d) {
        for (ColumnFieldInfo& f : d->fieldRecords) {
            if (f.dbname == QLatin1String("phone")) { // renamed and required
                f.isshow = 1;
                f.caption = QStringLiteral("手机");
                f.isforce = 1;
            }
            if (f.dbname == QLatin1String("companyname")) { // renamed, required and hidden at once
                f.isshow = 0;
                f.caption = QStringLiteral("公司");
                f.isforce = 1;
            }
        }
        d->accept();
        return IDOK;
    });
    editor.OnColumnSettings();
    const QString stored =
        QStringLiteral("select count(*) as n from listctrlcolumns where databasecolumnname = ? and "
                       "isshow = ? and isforce = 1 and listctrlcolumnname = ?");
    EXPECT_EQ(Count(stored, {QStringLiteral("phone"), 1, QStringLiteral("手机")}), 1);
    // The hidden field stores isshow 0 and isforce 1 but keeps 单位名称; the caption 公司 set in the
    // dialog is dropped.
    EXPECT_EQ(Count(stored, {QStringLiteral("companyname"), 0, QStringLiteral("单位名称")}), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(editor.Control(1076))->text(), QStringLiteral("手机"));
    EXPECT_TRUE(editor.Control(kCompanyId)->isHidden());

    struct Case
    {
        QString phone;
        QString message; // empty: accepted
    };
    // The refused input comes first: results is not emptied in the loop, so it must hold 0 entries
    // after the first case and 1 after the second. Two blanks count as no phone, and the message
    // uses the new caption 手机.
    const Case cases[] = {{QStringLiteral("  "), QStringLiteral("手机不能为空")},
                          {QStringLiteral("0571-1"), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        messages.Clear();
        SetText(editor, kContactorId, QStringLiteral("甲"));
        SetText(editor, kPhoneId, c.phone);
        // The test fills in no company name although that field is now required; the accepted
        // second case shows that a hidden field is not checked.
        editor.OnOK();
        EXPECT_EQ(messages.Last(), c.message);
        EXPECT_EQ(editor.results.size(), c.message.isEmpty() ? 1u : 0u);
    }
    EXPECT_TRUE(script.Unhandled().isEmpty());
}

} // namespace
