// The program's run of an input (its own door, SimulateQueue, on the generator seeded with Seed) held to
// the minute loop on the same words, which a recording drawer keeps from every shortcut (it draws each
// block with DrawMinutes), and to the definition replaying what that drawer handed out: for the tests
// of the paths only the program's own drawer takes.
#pragma once

#include "models/QueueModelDefinition.h"
#include "models/SimulateQueue.h"
#include "models/engine/RunQueueModel.h"
#include "models/engine/draws/GeneratorDrawer.h"
#include "models/engine/draws/ProgramRandom.h"
#include "tests/models/RunOutcome.h"
#include "tests/support/DrawRecorder.h"

#include <cstdint>
#include <gtest/gtest.h>

inline void ExpectProgramRunAsTheMinuteLoop(const TQueueSimInput& Input, std::uint64_t Seed)
{
    const TRunPlan Plan(Input);
    TRandomGenerator Generator(Seed);
    TGeneratorDrawer Program(Generator);
    TRecordingDrawer Drawer(Program);
    const TRunOutcome Looped = OutcomeOf([&] { return RunQueueModel(Plan, Drawer, Plan.FastestForm()); });
    TReplaySource Replay(Drawer.Log());
    EXPECT_EQ(OutcomeOf([&] { return SimulateQueueAsDefined(Input, Replay); }), Looped) << "seed " << Seed;
    EXPECT_TRUE(Replay.Faithful()) << "seed " << Seed;
    ProgramRandom().Seed(Seed);
    EXPECT_EQ(OutcomeOf([&] { return SimulateQueue(Input); }), Looped) << "seed " << Seed;
}
