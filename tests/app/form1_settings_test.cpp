#include "app/form1.h"
#include "tool_fixture.h"
#include "window/form_layout.h"
#include "window/window_helper.h"

namespace trel::test {
namespace {

class Settings : public ToolFixture {
 protected:
  void SetUp() override {
    Start();
    // Every run stops at the preparation instructions unless a test says otherwise.
    win().Answer("", MsgAnswer::Cancel);
  }
  bool RunWasPrepared() const { return Shown(""); }
};

TEST_F(Settings, StartValues) {
  for (const ControlLayout& layout : FormControls()) {
    if (layout.kind == CtlKind::CheckBox) {
      EXPECT_EQ(win().Checked(layout.id), layout.checked) << layout.name;
    }
  }
  EXPECT_TRUE(win().Checked(Ctl::chkMovie));
  EXPECT_TRUE(win().Checked(Ctl::chkPicture));
  EXPECT_TRUE(win().Checked(Ctl::chkOther));
  EXPECT_TRUE(win().Checked(Ctl::chkLog));
  EXPECT_FALSE(win().Checked(Ctl::chkOwn));
  for (Ctl box : {Ctl::txtStartDate, Ctl::txtEndDate, Ctl::txtOwner, Ctl::txtCameraName})
    EXPECT_EQ(win().Text(box), "");
  EXPECT_FALSE(win().Enabled(Ctl::cmdEnd));
  EXPECT_TRUE(win().Enabled(Ctl::cmdStart));
  EXPECT_EQ(win().Text(Ctl::txtMsg), "条件を設定し処理ボタンを押下してください。");
  EXPECT_EQ(win().Focus(), Ctl::chkDate);
  EXPECT_EQ(LayoutOf(Ctl::cmdTest).caption, "テスト（&T ）");
  EXPECT_EQ(LayoutOf(Ctl::cmdStart).access_key, 'S');
  EXPECT_EQ(LayoutOf(Ctl::txtMsg).top, 2850);
  EXPECT_EQ(ControlByName("Label2(2)"), Ctl::Label2_2);
  EXPECT_EQ(run().Settings.StartDate, kLatestDate);
  EXPECT_EQ(run().Settings.EndDate, kEarliestDate);
}

TEST_F(Settings, SecondCopyEndsSilently) {
  sim::SimWorld second(DateTime{}, docs);
  second.window.another_instance = true;
  const auto second_tool = sim::AssembleTool(second);
  EXPECT_FALSE(second_tool->form.Form_Load());
  EXPECT_TRUE(second.window.boxes.empty());
  EXPECT_FALSE(second_tool->uia.Initialized);
}

TEST_F(Settings, LockingLeavesLogAndStatusAlone) {
  win().SetEnabled(Ctl::chkLog, false);  // whatever state they are in stays
  win().SetText(Ctl::txtMsg, "x");
  form().SetSettingsEnabled(false);
  EXPECT_FALSE(win().Enabled(Ctl::chkLog));
  EXPECT_EQ(win().Text(Ctl::txtMsg), "x");
  for (const ControlLayout& layout : FormControls()) {
    if (layout.kind == CtlKind::Button) {
      EXPECT_EQ(win().EffectivelyEnabled(layout.id), layout.id == Ctl::cmdEnd) << layout.name;
    }
  }
  EXPECT_FALSE(win().EffectivelyEnabled(Ctl::txtOwner));  // locked through its frame
  form().SetSettingsEnabled(true);
  EXPECT_TRUE(win().EffectivelyEnabled(Ctl::txtOwner));
  EXPECT_FALSE(win().Enabled(Ctl::cmdEnd));
}

TEST_F(Settings, BothKindsUncheckedRefusesTheFocusAndTheRun) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkMovie, false));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkPicture, false));
  EXPECT_FALSE(win().UserPress(Ctl::cmdStart));
  ASSERT_EQ(win().boxes.size(), 1u);
  EXPECT_EQ(win().boxes[0].text, "少なくとも動画 写真 のいずれかは処理対象にしてください。");
  EXPECT_EQ(win().boxes[0].title, "Trelbick");
  EXPECT_EQ(win().boxes[0].icon, MsgIcon::None);
  EXPECT_TRUE(win().Checked(Ctl::chkPicture));
  EXPECT_EQ(win().Focus(), Ctl::chkPicture);
  EXPECT_FALSE(RunWasPrepared());
}

TEST_F(Settings, UncheckingOthersChainsToTheSharerLimit) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwner, true));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOther, false));
  EXPECT_FALSE(win().Checked(Ctl::chkOwner));
  EXPECT_FALSE(win().UserFocus(Ctl::cmdTest));
  ASSERT_EQ(win().boxes.size(), 1u);
  EXPECT_EQ(win().boxes[0].text, "少なくともファイル対象は、いずれかは処理対象にしてください。");
  EXPECT_TRUE(win().Checked(Ctl::chkOther));
  EXPECT_FALSE(win().Checked(Ctl::chkOwner));
}

TEST_F(Settings, CheckingTheSharerLimitChecksOthers) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOther, false));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwner, true));
  EXPECT_TRUE(win().Checked(Ctl::chkOther));
  EXPECT_TRUE(win().boxes.empty());
}

TEST_F(Settings, StorageFreeItemsAskTwice) {
  win().Answer("設定確認", MsgAnswer::No);
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkDelFreeUse, true));
  EXPECT_FALSE(win().Checked(Ctl::chkDelFreeUse));
  EXPECT_EQ(win().boxes.back().text,
            "2021年6月1日以前の容量カウント外も処理対象となります。\r\nよろしいですか？");
  EXPECT_EQ(win().boxes.back().buttons, MsgButtons::YesNo);

  win().Answer("設定確認", MsgAnswer::Yes);
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkDelFreeUse, true));
  EXPECT_TRUE(win().Checked(Ctl::chkDelFreeUse));
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"設定確認", "設定確認", "設定確認アラート", ""}));
  EXPECT_EQ(Box("設定確認アラート")->icon, MsgIcon::Exclamation);
  EXPECT_EQ(Box("設定確認アラート")->buttons, MsgButtons::OKCancel);
}

TEST_F(Settings, DangerousRealRunAsksTestDoesNot) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  win().Answer("危険削除条件アラート", MsgAnswer::Cancel);
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート"}));
  EXPECT_EQ(win().boxes[0].text,
            "全ての写真または動画がサーバーからの削除対象となっています。\r\n"
            "本当に削除処理を実行しますか？");
  EXPECT_FALSE(RunWasPrepared());
  EXPECT_TRUE(win().Enabled(Ctl::cmdStart));

  win().boxes.clear();
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{""}));
}

TEST_F(Settings, NothingToProcessIsRefusedFirst) {
  // A state the validation rules normally prevent: the check itself refuses it.
  win().SetChecked(Ctl::chkOther, false);
  win().SetChecked(Ctl::chkDate, true);
  form().cmdTest_Click();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"設定チェック"}));
  EXPECT_EQ(win().boxes[0].text, "何も対象とならない条件設定です。");
  EXPECT_EQ(win().boxes[0].icon, MsgIcon::Information);
  EXPECT_EQ(win().Focus(), Ctl::chkMovie);
}

TEST_F(Settings, DateRangeWithoutDatesIsRefused) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkDate, true));
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"設定チェック"}));
  EXPECT_EQ(win().boxes[0].text,
            "期間を指定する場合、少なくとも開始/終了のいずれかは指定してください。");
  EXPECT_EQ(win().Focus(), Ctl::txtStartDate);
}

TEST_F(Settings, DatesAreExchangedWhenTheEndIsLater) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkDate, true));
  ASSERT_TRUE(win().UserSetText(Ctl::txtStartDate, "2023/01/01"));
  ASSERT_TRUE(win().UserSetText(Ctl::txtEndDate, "2023/12/31"));
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(win().Text(Ctl::txtStartDate), "2023/12/31");
  EXPECT_EQ(win().Text(Ctl::txtEndDate), "2023/01/01");
  EXPECT_EQ(run().Settings.StartDate, *DateFromYmd(2023, 12, 31));
  EXPECT_EQ(run().Settings.EndDate, *DateFromYmd(2023, 1, 1));
}

TEST_F(Settings, OneBoundKeepsTheOtherDefault) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkDate, true));
  ASSERT_TRUE(win().UserSetText(Ctl::txtEndDate, "2020/6/1"));
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(run().Settings.StartDate, kLatestDate);
  EXPECT_EQ(run().Settings.EndDate, *DateFromYmd(2020, 6, 1));
}

TEST_F(Settings, DateBoxesAreCleanedOnLeaving) {
  ASSERT_TRUE(win().UserSetText(Ctl::txtStartDate, " 2023/5/1 "));
  ASSERT_TRUE(win().UserFocus(Ctl::txtEndDate));
  EXPECT_EQ(win().Text(Ctl::txtStartDate), "2023/05/01");
  ASSERT_TRUE(win().UserSetText(Ctl::txtEndDate, "２０２３年５月１日 10:00"));
  ASSERT_TRUE(win().UserFocus(Ctl::chkDate));
  EXPECT_EQ(win().Text(Ctl::txtEndDate), "2023/05/01");
  ASSERT_TRUE(win().UserSetText(Ctl::txtEndDate, "  "));
  ASSERT_TRUE(win().UserFocus(Ctl::chkDate));
  EXPECT_EQ(win().Text(Ctl::txtEndDate), "");
}

TEST_F(Settings, TextThatIsNoDateKeepsTheFocusAndTheButtonDoesNotAct) {
  ASSERT_TRUE(win().UserSetText(Ctl::txtStartDate, " abc "));
  EXPECT_FALSE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(win().Focus(), Ctl::txtStartDate);
  EXPECT_EQ(win().Text(Ctl::txtStartDate), "abc");
  EXPECT_TRUE(win().boxes.empty());
  EXPECT_FALSE(run().TestMode);
  EXPECT_TRUE(win().Enabled(Ctl::cmdTest));
}

TEST_F(Settings, EmptyNameListsSwitchTheirLimitOff) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkCameraName, true));
  ASSERT_TRUE(win().UserSetText(Ctl::txtCameraName, "  \r\n\r\n　"));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwner, true));
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"カメラ名", "共有者限定", ""}));
  EXPECT_EQ(Box("カメラ名")->text, "カメラ名のチェックをオフにしました。");
  EXPECT_EQ(Box("共有者限定")->text, "共有者限定のチェックをオフにしました。");
  EXPECT_FALSE(win().Checked(Ctl::chkCameraName));
  EXPECT_FALSE(win().Checked(Ctl::chkOwner));
  EXPECT_FALSE(run().Settings.CameraName);
  EXPECT_EQ(win().activations.size(), 2u);  // brought to the front before each
}

TEST_F(Settings, SwitchedOffLimitDoesNotBringTheDangerQuestionBack) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkCameraName, true));
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"カメラ名", ""}));
}

TEST_F(Settings, NameListsAreFixedByTheCheck) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkCameraName, true));
  ASSERT_TRUE(win().UserSetText(Ctl::txtCameraName, "CAM X1\r\n  CAM X1  \r\n\r\ncam x1"));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkNotCameraName, true));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwner, true));
  ASSERT_TRUE(win().UserSetText(Ctl::txtOwner, "山田\r\n鈴木"));
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(run().Settings.CameraNames, (std::set<std::string>{"CAM X1", "cam x1"}));
  EXPECT_EQ(run().Settings.OwnerNames, (std::set<std::string>{"山田", "鈴木"}));
  EXPECT_TRUE(run().Settings.NotCameraName);
  EXPECT_TRUE(run().Settings.Owner);
}

TEST_F(Settings, TestRestoresTheLogBox) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkLog, false));
  bool checked_during_run = false;
  win().on_box = [&](const sim::ShownBox&) { checked_during_run = win().Checked(Ctl::chkLog); };
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_TRUE(checked_during_run);
  EXPECT_FALSE(win().Checked(Ctl::chkLog));
  EXPECT_FALSE(run().TestMode);
}

TEST_F(Settings, CancelOnThePreparationLeavesTheWindowIdle) {
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  ASSERT_EQ(win().boxes.size(), 1u);
  const auto& box = win().boxes[0];
  EXPECT_EQ(box.text,
            "①Edgeを開き\r\n②Googleフォトにログイン\r\n③左メニューの「フォト」を選択\r\n"
            "③処理を開始する最初の写真または動画をクリックし表示させてください。");
  EXPECT_EQ(box.buttons, MsgButtons::OKCancel);
  EXPECT_EQ(box.icon, MsgIcon::Information);
  EXPECT_EQ(win().Text(Ctl::txtMsg), "");
  EXPECT_TRUE(win().Enabled(Ctl::cmdStart));
  EXPECT_FALSE(win().Enabled(Ctl::cmdEnd));
}

TEST_F(Settings, BringFormToFrontLeavesTheWindowNotTopmost) {
  BringFormToFront(win(), world.clock);
  EXPECT_EQ(win().activations, (std::vector<std::string>{"zurivu vir Edavizavi"}));
  ASSERT_EQ(win().placements.size(), 2u);
  EXPECT_EQ(win().placements[0], (std::pair<intptr_t, uint32_t>{-1, 3}));
  EXPECT_EQ(win().placements[1], (std::pair<intptr_t, uint32_t>{-2, 0x43}));
  EXPECT_FALSE(win().topmost);
}

}  // namespace
}  // namespace trel::test
