/*
 * Gives a printing test a database with its columns, an administrator login and the registered
 * bill kinds, and puts the shared state back afterwards. SetUp saves the current user and takes a
 * registry snapshot before changing either, and TearDown releases both before the base class
 * cleans up. The helpers build small templates and write them, or raw bytes, to files under the
 * program folder.
 */
#pragma once

#include "common/BillPrinting.h"
#include "common/RegistrySnapshot.h"
#include "data/CurrentUser.h"
#include "data/DefaultRows.h"
#include "delivery/DeliveryBillKinds.h"
#include "inventory/InventoryBillKinds.h"
#include "platform/reporting/TemplateFile.h"
#include "platform/reporting/TemplateOutput.h"
#include "purchase/PurchaseBillKinds.h"
#include "sales/SalesBillKinds.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <memory>

// A fresh program folder with data.db and its column catalogues, the administrator logged in.
class PrintingTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        savedUser = g_currentUser;
        // Starts from default values, so no right set by an earlier test carries over.
        g_currentUser = CurrentUserInfo();
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = -1;
        g_currentUser.name = QStringLiteral("admin");
        SeedTradeColumns();
        SeedDeclareContactColumns();
        // Must come before the four registrations, so that the snapshot holds the registries as
        // they were without them.
        registries = std::make_unique<CRegistrySnapshot>();
        RegisterSalesBillKinds();
        RegisterDeliveryBillKinds();
        RegisterInventoryBillKinds();
        RegisterPurchaseBillKinds();
    }
    void TearDown() override
    {
        // A hook set by a test may refer to locals of the test body, which are gone by now.
        SetPrinterHook(nullptr);
        g_currentUser = savedUser;
        registries.reset();
        DbTest::TearDown();
    }

    QString Folder(const QString& name = QStringLiteral("模板")) const
    {
        const QString folder = AppDir() + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        return folder;
    }

    // A template with one static box per parameter (name = default text), in the report header.
    static ReportTemplate ParameterTemplate(const QStringList& parameters, const QString& marker = {})
    {
        ReportTemplate t;
        TemplateBand& header = t.EnsureBand(TemplateBandKind::ReportHeader);
        // Leaves 8 of height for each parameter plus 10. With two parameters the band is 26 high
        // and the last box, at y = 16 and 7 high, ends at 23.
        header.height = 10.0 + 8.0 * parameters.size();
        double y = 0;
        TemplateControl title;
        title.width = 100;
        title.height = 7;
        title.text = marker;
        header.controls.push_back(title);
        for (const QString& p : parameters) {
            y += 8;
            TemplateControl c;
            c.y = y;
            c.width = 120;
            c.height = 7;
            c.parameter = p;
            header.controls.push_back(c);
            // This default shows in the output when no field sets the parameter, which is how
            // tests tell "not bound" from "bound".
            t.AddParameter(p, QStringLiteral("默认") + p);
        }
        return t;
    }

    static void Save(const ReportTemplate& t, const QString& path)
    {
        QString error;
        // ASSERT leaves only this helper; the calling test is marked as failed but goes on.
        ASSERT_TRUE(SaveReportTemplate(t, path, &error)) << error.toStdString();
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    CurrentUserInfo savedUser;
    std::unique_ptr<CRegistrySnapshot> registries;
};
