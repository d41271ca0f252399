/*
 * Tests the settings page: how its tabs' statuses combine into the page's status and the Save
 * button's state, tab switching and the alert marks, the order of the Save and Cancel steps, the
 * footer menu, and the order of the page's virtual functions. In the sequences, status 0 is
 * unchanged, 1 is changed and 2 is invalid. Save is enabled unless the highest status is 2.
 */
#include "card/SettingsPage.h"
#include "card/CardFooter.h"
#include "card/CardTabbedPages.h"
#include "settings/SettingsTab.h"
#include "style/FrameworkResources.h"
#include "widgets/CardPopupMenu.h"
#include "widgets/CardPushButton.h"
#include "widgets/FlatImageButton.h"
#include "widgets/TabButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

class SettingsPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }
};

// A tab that records when it is shown and hidden.
class StubTab : public SettingsTab
{
public:
    // All the stub tabs share one log, so it records the order of shows and hides across tabs. It
    // must be set before a tab is shown or hidden.
    std::vector<QString> *log = nullptr;
    QString name;

    void onPageShown() override { log->push_back(name + QStringLiteral(" shown")); }
    void onPageHidden() override { log->push_back(name + QStringLiteral(" hidden")); }
};

// A page that records the order of its steps.
class RecordingPage : public SettingsPage
{
public:
    std::vector<QString> log;
    QLineEdit *edit = nullptr;
    // Starts true, so the focus test passes only if apply actually runs and sees that the edit has
    // lost focus.
    bool editHadFocusAtApply = true;

    RecordingPage()
    {
        // Logging closePage in the same list shows that it comes after apply or discard.
        connect(this, &SettingsPage::closePage, this, [this] { log.push_back(QStringLiteral("close")); });
    }

protected:
    void applyChanges() override
    {
        if (edit)
            editHadFocusAtApply = edit->hasFocus();
        log.push_back(QStringLiteral("apply"));
    }
    void discardChanges() override { log.push_back(QStringLiteral("discard")); }
};

// With no tabs, the status is 0 and Save stays enabled.
TEST_F(SettingsPages, PageWithoutTabsIsUnchangedAndCanBeSaved)
{
    SettingsPage page;
    EXPECT_EQ(page.tabbedPages()->status(), 0);
    EXPECT_TRUE(page.footer()->saveButton()->isEnabled());
    EXPECT_TRUE(page.footer()->cancelButton()->isEnabled());
}

// Each step sets one tab's status; after it the page's highest status, the
// state of Save and how many times the tabbed pages announced a change.
struct StatusStep
{
    int tab;
    int status;
    int highest;
    bool saveEnabled;
    // This count is cumulative since the spy was created, not per step.
    int announcements;
};

struct StatusSequence
{
    const char *name;
    std::vector<StatusStep> steps;
};

TEST_F(SettingsPages, SaveFollowsTheHighestTabStatus)
{
    // The signal fires only when the highest status changes. In "two invalid, one corrected",
    // setting tab 0 to 1 leaves the highest at 2 because of tab 2, so the count stays at 1 until
    // tab 2 drops to 1.
    const std::vector<StatusSequence> sequences = {
        {"one tab changes, then another", {{0, 1, 1, true, 1}, {1, 1, 1, true, 1}, {2, 1, 1, true, 1}}},
        {"one tab invalid, then corrected to changed",
         {{1, 2, 2, false, 1}, {1, 1, 1, true, 2}, {1, 0, 0, true, 3}}},
        {"invalid tab corrected back to unchanged", {{2, 2, 2, false, 1}, {2, 0, 0, true, 2}}},
        {"two invalid, one corrected",
         {{0, 2, 2, false, 1}, {2, 2, 2, false, 1}, {0, 1, 2, false, 1}, {2, 1, 1, true, 2}}},
        {"changed to invalid announces once",
         {{0, 1, 1, true, 1}, {1, 2, 2, false, 2}, {2, 2, 2, false, 2}, {0, 0, 2, false, 2}}},
    };
    for (const StatusSequence &sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        SettingsPage page;
        std::vector<SettingsTab *> tabs;
        for (int i = 0; i < 3; ++i) {
            auto *tab = new SettingsTab;
            EXPECT_EQ(page.addTab(tab, QStringLiteral("Tab %1").arg(i)), i);
            tabs.push_back(tab);
        }
        // The spy is created after the tabs are added, so adding them is not counted.
        QSignalSpy spy(page.tabbedPages(), &CardTabbedPages::settingsStatusChanged);
        int stepIndex = 0;
        for (const StatusStep &step : sequence.steps) {
            SCOPED_TRACE(stepIndex++);
            tabs[step.tab]->setStatus(step.status);
            EXPECT_EQ(page.tabbedPages()->status(), step.highest);
            EXPECT_EQ(page.footer()->saveButton()->isEnabled(), step.saveEnabled);
            EXPECT_TRUE(page.footer()->cancelButton()->isEnabled());
            EXPECT_EQ(spy.count(), step.announcements);
        }
    }
}

TEST_F(SettingsPages, TabAddedWhileInvalidDisablesSave)
{
    SettingsPage page;
    page.addTab(new SettingsTab, QStringLiteral("Video"));
    auto *invalid = new SettingsTab;
    // A tab that is already invalid when it is added must raise the page's status at once.
    invalid->setStatus(2);
    page.addTab(invalid, QStringLiteral("Network"));
    EXPECT_EQ(page.tabbedPages()->status(), 2);
    EXPECT_FALSE(page.footer()->saveButton()->isEnabled());
}

TEST_F(SettingsPages, ControlChangeMarksOnlyAnUnchangedTab)
{
    SettingsTab tab;
    QSignalSpy spy(&tab, &SettingsTab::settingsStatusChanged);
    // A control change moves an unchanged tab to 1 only once. On an invalid tab it changes
    // nothing, and setting the same status again does not announce, so only 0→1 and 1→2 are
    // counted.
    tab.onAnyControlChanged();
    EXPECT_EQ(tab.status(), 1);
    tab.onAnyControlChanged();
    EXPECT_EQ(spy.count(), 1);
    tab.setStatus(2);
    tab.onAnyControlChanged();
    EXPECT_EQ(tab.status(), 2);
    tab.setStatus(2);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SettingsPages, LeavingAnInvalidTabMarksItsButtonUntilCorrected)
{
    std::vector<QString> log;
    SettingsPage page;
    std::vector<StubTab *> tabs;
    for (int i = 0; i < 3; ++i) {
        auto *tab = new StubTab;
        tab->log = &log;
        tab->name = QStringLiteral("t%1").arg(i);
        page.addTab(tab, tab->name);
        tabs.push_back(tab);
    }
    CardTabbedPages *pages = page.tabbedPages();

    // A changed (valid) tab is never marked.
    tabs[0]->setStatus(1);
    // Switching to tab 1 hides tab 0 before showing tab 1.
    pages->tabButton(1)->click();
    EXPECT_FALSE(pages->tabButton(0)->alert());
    EXPECT_EQ(pages->pageStack()->currentIndex(), 1);
    EXPECT_EQ(page.currentTab(), 1);

    // Invalid while shown: no mark yet; leaving it marks it.
    tabs[1]->setStatus(2);
    EXPECT_FALSE(pages->tabButton(1)->alert());
    pages->tabButton(2)->click();
    // Tab 1 gets its alert only when it is left while invalid, not while it is being shown.
    EXPECT_TRUE(pages->tabButton(1)->alert());
    EXPECT_FALSE(pages->tabButton(2)->alert());

    // Clicking the shown tab again neither hides nor shows it.
    pages->tabButton(2)->click();

    // Correcting the input takes the mark away.
    tabs[1]->setStatus(1);
    EXPECT_FALSE(pages->tabButton(1)->alert());

    // No second "t2 shown" appears, because clicking the current tab again changes nothing.
    const std::vector<QString> expected = {QStringLiteral("t0 hidden"), QStringLiteral("t1 shown"),
                                           QStringLiteral("t1 hidden"), QStringLiteral("t2 shown")};
    EXPECT_EQ(log, expected);

    // Selecting by index from code does the same as a click; a bad index
    // changes nothing.
    page.selectTab(0);
    EXPECT_EQ(page.currentTab(), 0);
    EXPECT_TRUE(pages->tabButton(0)->isChecked());
    // The out-of-range indices 7 and -1 leave the current tab as it is.
    page.selectTab(7);
    page.selectTab(-1);
    EXPECT_EQ(page.currentTab(), 0);
}

TEST_F(SettingsPages, SaveAndCancelRunTheFamilyStepThenClosePageOnce)
{
    RecordingPage page;
    page.footer()->saveButton()->click();
    // Save runs apply and then close, and Cancel runs discard and then close, each step exactly
    // once.
    EXPECT_EQ(page.log, (std::vector<QString>{QStringLiteral("apply"), QStringLiteral("close")}));
    page.log.clear();
    page.footer()->cancelButton()->click();
    EXPECT_EQ(page.log, (std::vector<QString>{QStringLiteral("discard"), QStringLiteral("close")}));
}

TEST_F(SettingsPages, SaveTakesTheFocusFromALineEditBeforeApplying)
{
    RecordingPage page;
    auto *tab = new SettingsTab;
    page.edit = new QLineEdit;
    tab->addWidgetRow(page.edit);
    page.addTab(tab, QStringLiteral("Network"));
    page.resize(620, 500);
    page.show();
    // The window must be active before setFocus can really give the edit focus.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.edit->setFocus();
    ASSERT_TRUE(page.edit->hasFocus());
    QTest::keyClicks(page.edit, QStringLiteral("10.0.0.9"));
    bool finishedBeforeApply = false;
    // Connected after typing, so only the focus change on Save emits editingFinished. An empty log
    // then means it came before apply.
    QObject::connect(page.edit, &QLineEdit::editingFinished, [&] { finishedBeforeApply = page.log.empty(); });

    page.footer()->saveButton()->click();
    EXPECT_FALSE(page.editHadFocusAtApply);
    EXPECT_TRUE(finishedBeforeApply);
    EXPECT_EQ(page.log, (std::vector<QString>{QStringLiteral("apply"), QStringLiteral("close")}));
}

TEST_F(SettingsPages, MenuEntriesReachThePageWithTheirTags)
{
    SettingsPage page;
    QSignalSpy spy(&page, &SettingsPage::menuOptionPressed);
    page.addMenuOption(QStringLiteral("Load Settings..."), 7);
    page.addMenuSeparator();
    auto *sub = new CardPopupMenu(&page);
    sub->setTitle(QStringLiteral("Presets"));
    page.addSubMenu(sub);
    CardPopupMenu *popup = page.footer()->popupMenu();
    // The separator and the submenu each add an action, so there are three.
    ASSERT_EQ(popup->actions().size(), 3);
    popup->actions().at(0)->trigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);

    // clearMenu empties the same popup object that the footer keeps, so later options appear in it
    // again.
    page.clearMenu();
    EXPECT_TRUE(popup->actions().isEmpty());
    page.addMenuOption(QStringLiteral("Factory Reset"), 9);
    popup->actions().at(0)->trigger();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 9);

    page.setMenuButtonVisible(false);
    EXPECT_TRUE(page.footer()->menuButton()->isHidden());

    QSignalSpy lock(&page, &SettingsPage::panelLockPressed);
    // The footer's panelLockPressed must reach the page's own signal.
    emit page.footer()->panelLockPressed();
    EXPECT_EQ(lock.count(), 1);
}

// The position of a virtual member function in its class's table, read from
// the member pointer as the Itanium C++ ABI lays it out (the table offset
// plus one), or -1 for a function that is not virtual.
template <typename Member> long tableSlot(Member member)
{
    // Under this layout a member function pointer is two words: a pointer-or-offset word, then an
    // adjustment. Any other size stops the build.
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "Itanium member function pointer");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    // A virtual function's first word is its byte offset in the table plus one, so its low bit is
    // set. A non-virtual function's first word is the function's address, which the function
    // treats as even.
    if ((words[0] & 1) == 0)
        return -1;
    // For example, on a 64-bit build a first word of 17 gives (17 - 1) / 8 = slot 2.
    return long((words[0] - 1) / std::ptrdiff_t(sizeof(void *)));
}

TEST_F(SettingsPages, VirtualOperationsFollowTheirFixedOrder)
{
    const long positions[] = {
        tableSlot(&SettingsPage::addTab),          tableSlot(&SettingsPage::onTabSettingsStatusChange),
        tableSlot(&SettingsPage::onCancelPressed), tableSlot(&SettingsPage::onSavePressed),
        tableSlot(&SettingsPage::applyChanges),    tableSlot(&SettingsPage::discardChanges),
        tableSlot(&SettingsPage::refreshTabs),
    };
    // Each later operation must sit in the slot right after the one before it: if addTab is in
    // slot n, refreshTabs must be in slot n + 6. The messages number the operations from 1.
    ASSERT_GT(positions[0], 0);
    for (std::size_t i = 1; i < std::size(positions); ++i)
        EXPECT_EQ(positions[i], positions[0] + long(i)) << "operation " << i + 1;
    // onPanelLockChanged must stay non-virtual.
    EXPECT_EQ(tableSlot(&SettingsPage::onPanelLockChanged), -1);
}

} // namespace
