/*
 * Turns the chart of accounts, the history and the budget rows into two statements, each a flat
 * list of outline lines in printing order. Both read the second- and third-level accounts once,
 * ask SumOverSubAccounts for the figures of all their codes in one call, and then walk from class
 * to second-level to third-level account, adding up the third-level amounts for the totals. The
 * profit and loss statement also reads a budget for each third-level account; the balance sheet
 * uses balances alone and ends by checking its classes against each other. No state is kept here
 * between calls.
 */
#include "ledger_reports/rules/BudgetStatements.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "ledger_reports/rules/Budgets.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "ledger_reports/rules/LevelSums.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

namespace {

// Rows are built by position, so the order of these fields must stay that of the values appended
// in outlineAccounts and BudgetedBalanceOf.
struct OutlineAccount
{
    // accountClass holds CFINCTA and goes through the class filters; parent holds DEPDCTA and is
    // matched against the code of the account one level up.
    QString code, name, accountClass, parent;
    int level = 0;
};

// The second- and third-level accounts, in code order.
QList<OutlineAccount> outlineAccounts(data::Connection& year)
{
    QList<OutlineAccount> accounts;
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, CFINCTA, DEPDCTA, NIVECTA FROM TBLKONCB "
                       "WHERE NIVECTA = 2 OR NIVECTA = 3 ORDER BY CDGOCTA"),
        {},
        [&accounts](const QSqlQuery& q) {
            // Trimmed because outlineChildrenOf compares whole strings: a padded parent "41  "
            // would not equal the code "41", and the account would drop out of the outline.
            accounts.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                             q.value(2).toString().trimmed(), q.value(3).toString().trimmed(), q.value(4).toInt()});
        },
        QStringLiteral("TBLKONCB"));
    return accounts;
}

// Scans the whole list and keeps its order, so children come out in code order as outlineAccounts
// read them. An account needs the right level, the exact parent and a class the filter accepts;
// one whose own class lies outside the statement is left out even under a matching parent.
QList<OutlineAccount> outlineChildrenOf(const QList<OutlineAccount>& all, int level, const QString& parent,
                                 bool (*classTaken)(const QString&))
{
    QList<OutlineAccount> children;
    for (const OutlineAccount& a : all)
        if (a.level == level && a.parent == parent && classTaken(a.accountClass))
            children << a;
    return children;
}

// The month's movement and the figure to its end, as history columns.
QList<QStringList> outlineMonthFigures(int month)
{
    // Month 13 and above read the closing period; anything below 1 is taken as January, so a month
    // of 0 still yields valid columns.
    const HistoryMonthColumns c = HistoryColumnsForMonth(month >= kClosingMonth ? kClosingMonth : qBound(1, month, 12));
    // The position of each inner list is the index callers use on the sums: 0 the month's
    // movement, 1 the balance at its end. The minus before the credit column makes the movement
    // debits less credits.
    return {{c.debit, QLatin1Char('-') + c.credit}, {c.closing}};
}

// A zero base gives 0 instead of a division by zero. The sign follows both operands: 400 of -1000
// is -40, and -250 of -1000 is 25.
double outlinePercentOf(double part, double whole)
{
    return whole == 0 ? 0.0 : part * 100 / whole;
}

// Compared as text with both ends excluded, so "4", "5" and "6" pass while "3" and "7" do not.
bool outlineResultClass(const QString& c)
{
    return c > QStringLiteral("3") && c < QStringLiteral("7");
}

// Also a text comparison: "1", "2" and "3" pass, and so does an empty class, which sorts before
// "4".
bool outlineBalanceClass(const QString& c)
{
    return c < QStringLiteral("4");
}

} // namespace

// The class sections come first and the profit line last. BudgetOfPrefix runs a query for each
// third-level account, so the number of queries grows with the outline.
ProfitAndLossFigures ProfitAndLossOf(data::Connection& year, int month, int decimals)
{
    ProfitAndLossFigures figures;
    const QList<OutlineAccount> accounts = outlineAccounts(year);
    // The order here is the order of the printed sections: costs (6) come before expenses (5).
    const struct
    {
        const char* code;
        const char* name;
    } classes[] = {{"4", "INGRESOS"}, {"6", "COSTOS"}, {"5", "GASTOS"}};

    // Class 7 has no section of its own but is summed for the profit at the end. The class codes
    // are asked for next to the accounts so that their totals come from the same call.
    QStringList codes{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    for (const OutlineAccount& a : accounts)
        codes << a.code;
    const auto sums = SumOverSubAccounts(year, codes, outlineMonthFigures(month), decimals);
    // Both bases must be set before the loop, as every third-level line divides by them. Income is
    // a credit balance and normally negative, so an income account shows a positive share and an
    // expense a negative one.
    figures.incomeMonth = sums.value(QStringLiteral("4")).value(0);
    figures.incomeToDate = sums.value(QStringLiteral("4")).value(1);

    for (const auto& cls : classes) {
        const QString classCode = QString::fromLatin1(cls.code);
        OutlineLine head;
        head.kind = OutlineLine::Kind::Class;
        head.code = classCode;
        head.name = QString::fromLatin1(cls.name);
        figures.lines << head;
        double classMonth = 0, classBudget = 0, classBudgetToDate = 0;
        for (const OutlineAccount& group : outlineChildrenOf(accounts, 2, classCode, outlineResultClass)) {
            OutlineLine groupLine;
            groupLine.kind = OutlineLine::Kind::Group;
            groupLine.code = group.code;
            groupLine.name = group.name;
            // The heading carries the history sum of the group's own code, and only to decide
            // whether it prints; the group's total below is added up from its third-level lines.
            groupLine.month = sums.value(group.code).value(0);
            groupLine.prints = groupLine.month != 0;
            figures.lines << groupLine;
            double groupMonth = 0, groupToDate = 0, groupBudget = 0, groupBudgetToDate = 0;
            for (const OutlineAccount& account : outlineChildrenOf(accounts, 3, group.code, outlineResultClass)) {
                OutlineLine line;
                line.code = account.code;
                line.name = account.name;
                line.month = sums.value(account.code).value(0);
                line.toDate = sums.value(account.code).value(1);
                line.monthShare = outlinePercentOf(line.month, figures.incomeMonth);
                line.toDateShare = outlinePercentOf(line.toDate, figures.incomeToDate);
                const BudgetSums budget = BudgetOfPrefix(year, account.code, month);
                // Rounded before the percentages are taken, so the execution agrees with the
                // amounts on the line. With a month of 75 and a budget of 100 it is 75; without a
                // budget it is 0.
                line.budget = RoundToDecimals(budget.month, decimals);
                line.budgetToDate = RoundToDecimals(budget.toMonth, decimals);
                line.execution = outlinePercentOf(line.month, line.budget);
                line.executionToDate = outlinePercentOf(line.toDate, line.budgetToDate);
                // The month alone decides: an account with a balance to date but no movement this
                // month is marked as not printing, yet still counts in the totals.
                line.prints = line.month != 0;
                figures.lines << line;
                classMonth += line.month;
                groupMonth += line.month;
                groupToDate += line.toDate;
                groupBudget += line.budget;
                groupBudgetToDate += line.budgetToDate;
            }
            OutlineLine total;
            total.kind = OutlineLine::Kind::GroupTotal;
            total.code = group.code;
            total.name = QStringLiteral("TOTAL ") + group.name;
            // Rounded again because adding rounded doubles can leave a binary remainder, which
            // would also make the test against zero below fail.
            total.month = RoundToDecimals(groupMonth, decimals);
            total.toDate = RoundToDecimals(groupToDate, decimals);
            total.budget = RoundToDecimals(groupBudget, decimals);
            total.budgetToDate = RoundToDecimals(groupBudgetToDate, decimals);
            total.execution = outlinePercentOf(total.month, total.budget);
            total.executionToDate = outlinePercentOf(total.toDate, total.budgetToDate);
            total.prints = total.month != 0;
            figures.lines << total;
            classBudget += groupBudget;
            classBudgetToDate += groupBudgetToDate;
        }
        OutlineLine total;
        total.kind = OutlineLine::Kind::ClassTotal;
        total.code = classCode;
        total.name = QStringLiteral("TOTAL ") + head.name;
        total.month = RoundToDecimals(classMonth, decimals);
        // The to-date figure is the history sum of the class code itself, while the month and the
        // budgets are added up from the third-level lines. Shares and execution are not set on
        // this line and stay 0.
        total.toDate = sums.value(classCode).value(1);
        total.budget = RoundToDecimals(classBudget, decimals);
        total.budgetToDate = RoundToDecimals(classBudgetToDate, decimals);
        total.prints = total.month != 0;
        figures.lines << total;
    }

    // Income, expenses, and costs with the production costs of class 7.
    figures.profit = RoundToDecimals(sums.value(QStringLiteral("4")).value(1) + sums.value(QStringLiteral("5")).value(1) +
                                         sums.value(QStringLiteral("6")).value(1) +
                                         sums.value(QStringLiteral("7")).value(1),
                                     decimals);
    // Printed as an accountant reads it: a loss captioned and signed as one.
    OutlineLine profit;
    profit.kind = OutlineLine::Kind::Summary;
    profit.name = YearResultCaption(figures.profit);
    profit.toDate = YearResultAmount(figures.profit);
    figures.lines << profit;
    return figures;
}

// Classes come from the chart here, not from a fixed list, so a class missing there gets no
// section. Their code order matters: the equity step uses the assets and liabilities stored by
// earlier passes of the loop.
BudgetedBalanceFigures BudgetedBalanceOf(data::Connection& year, int month, int decimals)
{
    BudgetedBalanceFigures figures;
    const QList<OutlineAccount> accounts = outlineAccounts(year);
    QList<OutlineAccount> classes;
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, CFINCTA FROM TBLKONCB WHERE NIVECTA = 1 AND CFINCTA < ? "
                       "ORDER BY CDGOCTA"),
        {QStringLiteral("4")},
        [&classes](const QSqlQuery& q) {
            // A class has no parent to match, so that field stays empty and the level is fixed at
            // 1, as the query selects.
            classes.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                            q.value(2).toString().trimmed(), QString(), 1});
        },
        QStringLiteral("TBLKONCB"));
    QStringList codes;
    for (const OutlineAccount& a : accounts)
        codes << a.code;
    // Only the balance column is asked for, so it sits at index 0 here, not at 1 as in
    // ProfitAndLossOf. The lines carry it in their month field.
    const auto sums = SumOverSubAccounts(year, codes, {outlineMonthFigures(month).at(1)}, decimals);

    for (const OutlineAccount& cls : classes) {
        OutlineLine head;
        head.kind = OutlineLine::Kind::Class;
        head.code = cls.code;
        head.name = cls.name;
        figures.lines << head;
        double classSum = 0;
        for (const OutlineAccount& group : outlineChildrenOf(accounts, 2, cls.code, outlineBalanceClass)) {
            OutlineLine groupLine;
            groupLine.kind = OutlineLine::Kind::Group;
            groupLine.code = group.code;
            groupLine.name = group.name;
            figures.lines << groupLine;
            double groupSum = 0;
            for (const OutlineAccount& account : outlineChildrenOf(accounts, 3, group.code, outlineBalanceClass)) {
                OutlineLine line;
                line.code = account.code;
                line.name = account.name;
                line.month = sums.value(account.code).value(0);
                line.prints = line.month != 0;
                figures.lines << line;
                groupSum += line.month;
                classSum += line.month;
            }
            OutlineLine total;
            total.kind = OutlineLine::Kind::GroupTotal;
            total.code = group.code;
            total.name = QStringLiteral("TOTAL ") + group.name;
            // Unlike the class total, this line keeps prints at its default of true, even when the
            // sum is zero.
            total.month = RoundToDecimals(groupSum, decimals);
            figures.lines << total;
        }
        OutlineLine total;
        total.kind = OutlineLine::Kind::ClassTotal;
        total.code = cls.code;
        total.name = QStringLiteral("TOTAL ") + cls.name;
        total.month = RoundToDecimals(classSum, decimals);
        total.prints = total.month != 0;
        figures.lines << total;
        if (cls.code == QStringLiteral("1"))
            figures.assets = total.month;
        else if (cls.code == QStringLiteral("2"))
            figures.liabilities = total.month;
        else if (cls.code == QStringLiteral("3")) {
            // Needs liabilities from the pass of class 2. Without a class 3 in the chart this
            // branch does not run, the two summary lines are absent and both figures stay 0.
            figures.equityAndLiabilities = RoundToDecimals(total.month + figures.liabilities, decimals);
            // Added, not subtracted, because credit balances are negative: assets of 500,
            // liabilities of -300 and equity of -200 give -500 for the last two together and a
            // difference of 0.
            figures.difference = RoundToDecimals(figures.assets + figures.equityAndLiabilities, decimals);
            OutlineLine both;
            both.kind = OutlineLine::Kind::Summary;
            both.name = QStringLiteral("TOTAL PATRIMONIO + PASIVO");
            both.month = figures.equityAndLiabilities;
            OutlineLine difference;
            difference.kind = OutlineLine::Kind::Summary;
            difference.name = QStringLiteral("DIFERENCIA ACTIVO - PATRIMONIO - PASIVO");
            difference.month = figures.difference;
            figures.lines << both << difference;
        }
    }
    return figures;
}

} // namespace zav
