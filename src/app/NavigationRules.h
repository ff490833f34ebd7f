#pragma once

#include <QString>

#include <span>

// How a rule looks at the parent of the selected item.
enum class ParentMatch
{
    Any,       // the parent is not looked at
    TopLevel,  // the item must have no parent
    HasParent, // the item must have a parent
    Named,     // the parent's caption must equal parentCaption (ignoring case)
};

// The views that stay in a slot while they are in the working pane and are given a new filter.
enum class KeptSlot
{
    None = -1,
    Audit = 0,
    Delivery,
    DeliveryDetail,
    YingShouRecord,
    YingShou,
    FileManage,
    Report,
    Customer,
    Appraisal,
    PreShouFuAdd,
    Member,
    Count
};

// One rule of the switchboard: caption (or a second caption) and parent -> view class, and for a
// kept view the entry call with its filter value.
struct NavigationRule
{
    int number;
    const char16_t* caption;
    const char16_t* altCaption; // null when the rule has one caption
    ParentMatch parent;
    const char16_t* parentCaption; // for ParentMatch::Named (and the guarded rules)
    const char* viewClass;         // null for the category dispatch
    KeptSlot slot;
    const char* entry; // the kept view's entry call, null for a plain view
    int filter;        // the filter value the entry call is given (-1 when it has none)
    // For rules whose parent is only tested after the caption matched: with another parent the
    // handler does nothing and tests no further rule.
    bool stopWhenParentDiffers;
    bool categoryDispatch;
};

// Every rule in the order the switchboard tests them (the category dispatch included).
std::span<const NavigationRule> NavigationRules();

// The outcome of matching a selection against the rules.
struct NavigationMatch
{
    const NavigationRule* rule = nullptr; // null: nothing happens
    bool stopped = false;                 // a guarded rule ended the search without a view
};

// Tests the rules from index `from` on (0 for all) and returns the first match. The category
// dispatch rule is returned like any other; when the caller finds no category row it goes on
// from the index after it.
NavigationMatch MatchNavigationRule(const QString& caption, bool hasParent, const QString& parentCaption,
                                    int from = 0);

// The index of a rule in NavigationRules().
int NavigationRuleIndex(const NavigationRule* rule);
