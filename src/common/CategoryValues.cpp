/*
 * Runs the SQL behind category values, where a value is a row of treeparametes and other tables
 * repeat its caption as plain text. HolderOf maps a value set to the table that keeps its
 * captions; counting and rewriting both go through it, so they reach the same records. The smaller
 * functions each run one statement on the shared g_localDb and read its result out before
 * returning. The last three combine them into whole editing steps and turn a failure into a
 * message.
 */
#include "common/CategoryValues.h"

#include "data/LocalDatabase.h"
#include "data/Schema.h"

namespace {

// The table that keeps a value set's captions, and the condition that picks the set's own kind.
struct ValueHolder
{
    QString table;
    QString kindCondition; // "" or "type = 0" and the like, fixed text
    // Callers test this before using the table, which can be filled in even when the column turned
    // out not to belong to it.
    bool valid = false;
};

// The column name decides first, and treetype counts only for names not listed: feetype with
// treetype 9 gives fees, not product. Whatever matches no branch falls to customers, and the
// schema check at the end then decides whether that table has the column.
ValueHolder HolderOf(const QString& dbname, int treetype)
{
    const QString col = dbname.toLower();
    ValueHolder h;
    if (col == u"feetype" || col == u"feestatus") {
        h.table = QStringLiteral("fees");
    } else if (col == u"filetype") {
        h.table = QStringLiteral("filemanage");
    } else if (col == u"yingshoutype") {
        // receipt types (3) and payment types (4) share the column; each set owns its kind only
        if (treetype != 3 && treetype != 4)
            return h;
        h.table = QStringLiteral("yingshourecord");
        h.kindCondition = treetype == 3 ? QStringLiteral("type = 0") : QStringLiteral("type = 1");
    } else if (col == u"paymethod" || col == u"checkstatus") {
        h.table = QStringLiteral("yingshourecord");
    } else if (col == u"prepayshoutype") {
        // Types 7 and 8 share this column and are told apart by inouttype 0 and 1. Another type
        // returns with valid still false, so its records are neither counted nor rewritten.
        if (treetype != 7 && treetype != 8)
            return h;
        h.table = QStringLiteral("prepayshou");
        h.kindCondition = treetype == 7 ? QStringLiteral("inouttype = 0") : QStringLiteral("inouttype = 1");
    } else if (treetype == 9) {
        h.table = QStringLiteral("product");
    } else if (treetype == 10) {
        h.table = QStringLiteral("contactrecord");
    } else if (treetype == 11) {
        h.table = QStringLiteral("transactionlog");
    } else {
        h.table = QStringLiteral("customers");
    }
    // A column name cannot be bound as a parameter and becomes part of the SQL text, so it must
    // first be known as a column of this table.
    h.valid = IsSchemaColumn(h.table, dbname);
    return h;
}

// Matches without regard to case and returns the schema's own spelling, or the name unchanged when
// nothing matches.
QString SchemaSpelling(const QString& table, const QString& column)
{
    for (const QString& c : SchemaColumns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return column;
}

} // namespace

std::vector<TreeParamInfo> ReadTreeParameters(int treetype, const QString& dbname, bool* ok)
{
    std::vector<TreeParamInfo> rows;
    const bool ran = g_localDb.ExecQuery(
        QStringLiteral(
            "select * from treeparametes where treetype = ? and dbname = ? order by treeparametersid"),
        {treetype, dbname});
    // Set before the early return, because a failed query and an empty set both give back no rows.
    if (ok)
        *ok = ran;
    if (!ran || g_localDb.GetRowCount() == 0)
        return rows;
    while (!g_localDb.IsEof()) {
        TreeParamInfo r;
        g_localDb.GetIntField(QStringLiteral("treeparametersid"), &r.treeparametersid);
        g_localDb.GetStringField(QStringLiteral("parentname"), &r.parentname);
        g_localDb.GetStringField(QStringLiteral("name"), &r.name);
        g_localDb.GetStringField(QStringLiteral("dbname"), &r.dbname);
        g_localDb.GetIntField(QStringLiteral("treetype"), &r.treetype);
        rows.push_back(r);
        g_localDb.NextRow();
    }
    return rows;
}

bool ReadTreeParam(int id, TreeParamInfo* row)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select * from treeparametes where treeparametersid = ?"),
                             {id}) ||
        g_localDb.GetRowCount() == 0)
        return false;
    row->treeparametersid = id;
    g_localDb.GetStringField(QStringLiteral("parentname"), &row->parentname);
    g_localDb.GetStringField(QStringLiteral("name"), &row->name);
    g_localDb.GetStringField(QStringLiteral("dbname"), &row->dbname);
    g_localDb.GetIntField(QStringLiteral("treetype"), &row->treetype);
    return true;
}

int InsertTreeParam(const TreeParamInfo& row)
{
    const int n = g_localDb.ExecSql(
        QStringLiteral("insert into treeparametes (parentname, name, dbname, treetype) values(?, ?, ?, ?)"),
        {row.parentname, row.name, row.dbname, row.treetype});
    // The id is asked for only after a row went in; otherwise it could belong to an earlier
    // insert.
    return n > 0 ? static_cast<int>(GetLastInsertId()) : 0;
}

bool UpdateTreeParamName(int id, const QString& name)
{
    return g_localDb.ExecSql(QStringLiteral("update treeparametes set name = ? where treeparametersid = ?"),
                             {name, id}) > 0;
}

bool RenameChildParents(const QString& newName, const QString& dbname, int treetype, const QString& oldName)
{
    // Uses Execute, not a count of changed rows, because a value without children changes 0 rows
    // and that must not stop a rename.
    return g_localDb.Execute(QStringLiteral("update treeparametes set parentname = ? "
                                            "where parentname = ? and dbname = ? and treetype = ?"),
                             {newName, oldName, dbname, treetype});
}

bool DeleteTreeParam(int id)
{
    return g_localDb.ExecSql(QStringLiteral("delete from treeparametes where treeparametersid = ?"), {id}) >
           0;
}

int CountValueUses(const QString& dbname, const QString& value, int treetype)
{
    const ValueHolder h = HolderOf(dbname, treetype);
    if (!h.valid)
        return -1;
    // For yingshoutype with treetype 3 this selects from yingshourecord where the column equals
    // the value, and the next step adds "and type = 0", so payment records with the same caption
    // are not counted.
    QString sql = QStringLiteral("select count(*) as uses from ") + h.table + QStringLiteral(" where ") +
                  SchemaSpelling(h.table, dbname) + QStringLiteral(" = ?");
    if (!h.kindCondition.isEmpty())
        sql += QStringLiteral(" and ") + h.kindCondition;
    if (!g_localDb.ExecQuery(sql, {value}) || g_localDb.GetRowCount() == 0)
        return -1;
    int uses = 0;
    g_localDb.GetIntField(QStringLiteral("uses"), &uses);
    return uses;
}

bool RenameValueInTables(const QString& dbname, int treetype, const QString& oldName, const QString& newName)
{
    const ValueHolder h = HolderOf(dbname, treetype);
    if (!h.valid)
        return false;
    // The table is one of HolderOf's own and the column is checked against it (h.valid).
    const QString col = SchemaSpelling(h.table, dbname);
    // The column is both set and searched, so the new name is bound first and the old one second.
    QString sql = QStringLiteral("update ") + h.table + QStringLiteral(" set ") + col +
                  QStringLiteral(" = ? where ") + col + QStringLiteral(" = ?");
    if (!h.kindCondition.isEmpty())
        sql += QStringLiteral(" and ") + h.kindCondition;
    // 0 changed rows is a success too: nothing held the value
    return g_localDb.Execute(sql, {newName, oldName});
}

QString AddCategoryValue(TreeParamInfo* row)
{
    // An empty dbname skips the insert and yields 0, the same result as a failed insert, so one
    // test covers both.
    const int id = row->dbname.isEmpty() ? 0 : InsertTreeParam(*row);
    if (id == 0)
        return QStringLiteral("添加失败");
    row->treeparametersid = id;
    return {};
}

// Children and records refer to a value by its caption, not its id, so the name in value must be
// the one currently stored; a stale name would match none of them.
QString RenameCategoryValue(const TreeParamInfo& value, const QString& newName,
                            const std::function<bool()>& alsoWrite)
{
    const QString failed = QStringLiteral("修改失败");
    if (value.dbname.isEmpty())
        return failed;
    // a value whose records cannot be reached is not renamed: they would keep the old caption
    if (CountValueUses(value.dbname, value.name, value.treetype) < 0)
        return QStringLiteral("查询使用情况失败，不能修改");
    // The steps run in order and the first failure skips the rest. alsoWrite comes after the three
    // updates and before Commit, so its writes share their fate; an empty one is passed over.
    DbTransaction transaction;
    if (!transaction.ok() || !UpdateTreeParamName(value.treeparametersid, newName) ||
        !RenameChildParents(newName, value.dbname, value.treetype, value.name) ||
        !RenameValueInTables(value.dbname, value.treetype, value.name, newName) ||
        (alsoWrite && !alsoWrite()) || !transaction.Commit())
        return failed;
    return {};
}

QString DeleteCategoryValue(const TreeParamInfo& value)
{
    const QString failed = QStringLiteral("删除失败");
    if (value.dbname.isEmpty())
        return failed;
    // Only a count of exactly 0 leads to the delete. A count of 3 gives the refusal naming the
    // value, and -1 is tested first, since taking an unreadable count for "unused" could remove a
    // caption that records still hold.
    const int uses = CountValueUses(value.dbname, value.name, value.treetype);
    if (uses < 0)
        return QStringLiteral("查询使用情况失败，不能删除");
    if (uses > 0)
        return QStringLiteral("有客户为 %1, 不能删除").arg(value.name);
    return DeleteTreeParam(value.treeparametersid) ? QString() : failed;
}
