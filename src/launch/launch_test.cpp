#include "launch/launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/globals.h"

namespace {

RowTable Table(const std::vector<std::vector<std::string>>& rows) {
  return TableOfFields(rows);
}

// The tables of the worked example, the application-list row at index 1.
struct PlanLaunchTest : ::testing::Test {
  // The tables are members with initializers, so they are complete before SetUp takes their sizes.
  // ZELKPATH has to be set before a plan is made, because FillPlan copies it into the plan's
  // directory.
  void SetUp() override {
    ZELKPATH = "/opt/zelk/";
    toDoRowCount = static_cast<std::int32_t>(toDo.size());
    configRowCount = static_cast<std::int32_t>(config.size());
  }
  // ZELKPATH is a global and would otherwise carry over into the next test.
  void TearDown() override { ZELKPATH.clear(); }

  // With the list at row 1, the requests start at row 2, which is the firstRequestRow most cases
  // pass.
  const RowTable toDo = Table({
      {"start"},
      {"video fast", "video", "audio"},
      {"video", "fast", "DelSpace", "size 2", "rate 30"},
      {"video", "default", "size 2", "rate 30"},
      {"audio", "default"},
  });
  // A value name in field k of the Definition row has its switch in field k-1 below: "size" is
  // field 4, and its switches "-s" and "--size=" are field 3.
  const RowTable config = Table({
      {"Definition", "video", "variant", "program", "size", "rate"},
      {"video", "default", "D:\\Apps\\video.exe", "-s", "-r"},
      {"video", "fast", "D:\\Apps\\video2.exe", "--size=", "--"},
  });
};

TEST_F(PlanLaunchTest, StartablePlansCarryWhatTheShellGets) {
  struct Case {
    const char* appSpec;
    const char* applictn;
    const char* parameters;
  };
  const Case cases[] = {
      {"video fast", "D:\\Apps\\video2.exe", "--size=2 30"},
      {"video", "D:\\Apps\\video2.exe", "--size=2 30"},  // the upper request row
      {"video default", "D:\\Apps\\video.exe", " -s 2 -r 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appSpec);
    LaunchPlan plan = PlanLaunch(c.appSpec, toDo, config, IndexLaunchRows(toDo, 2, config));
    EXPECT_EQ(plan.stage, PlanStage::kRowsFound);
    EXPECT_EQ(plan.applictn, c.applictn);
    EXPECT_EQ(plan.parameters, c.parameters);
    EXPECT_EQ(plan.directory, "/opt/zelk/");
    EXPECT_EQ(plan.whyNot, "");
  }
}

TEST_F(PlanLaunchTest, UnstartablePlansSayWhyAsTheLogDoes) {
  struct Case {
    const char* appSpec;
    int firstRequestRow;
    const char* whyNot;
  };
  const Case cases[] = {
      {"ghost", 2, "No request row in the to-do file."},
      {"   ", 2, "No request row in the to-do file."},
      {"video fast", 3, "No request row in the to-do file."},
      {"audio", 2, "Application not found in config file."},
      {"Video", 2, "No request row in the to-do file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appSpec);
    LaunchPlan plan =
        PlanLaunch(c.appSpec, toDo, config, IndexLaunchRows(toDo, c.firstRequestRow, config));
    EXPECT_EQ(plan.stage, PlanStage::kNotStartable);
    EXPECT_EQ(plan.whyNot, c.whyNot);
    EXPECT_EQ(plan.applictn, "");
    EXPECT_EQ(plan.parameters, "");
  }
}

TEST_F(PlanLaunchTest, WhatIsLearntOfOneTableIsNeverTakenForAnother) {
  // Plans for requests the application-list row does not hold are still found.
  EXPECT_EQ(PlanLaunch("video default", toDo, config, IndexLaunchRows(toDo, 2, config)).parameters,
            " -s 2 -r 30");
  EXPECT_EQ(PlanLaunch("audio", toDo, config, IndexLaunchRows(toDo, 2, config)).whyNot,
            "Application not found in config file.");
  // Tables of the same shape but other rows, one after the other, as a later
  // run would have them.
  for (bool later : {false, true}) {
    SCOPED_TRACE(later);
    std::vector<std::vector<std::string>> toDoRows = {
        {"start"}, {"video"}, {"video", "default", "size 5"}, {"other"}};
    std::vector<std::vector<std::string>> configRows = {
        {"Definition", "video", "variant", "program", "size"},
        {"video", "default", "/first/video", "-z"},
        {"other"}};
    if (later) {
      std::swap(toDoRows[2], toDoRows[3]);
      configRows = {{"other"}, configRows[0], {"video", "default", "/later/video", "-y"}};
    }
    const RowTable otherToDo = Table(toDoRows);
    const RowTable otherConfig = Table(configRows);
    toDoRowCount = 4;
    configRowCount = 3;
    LaunchPlan plan =
        PlanLaunch("video", otherToDo, otherConfig, IndexLaunchRows(otherToDo, 2, otherConfig));
    EXPECT_EQ(plan.stage, PlanStage::kRowsFound);
    EXPECT_EQ(plan.applictn, later ? "/later/video" : "/first/video");
    EXPECT_EQ(plan.parameters, later ? " -y 5" : " -z 5");
  }
}

}  // namespace
