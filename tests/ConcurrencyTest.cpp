#include "support/Concurrently.h"
#include "support/EveryKindModel.h"
#include "support/KernelAccounting.h"
#include "support/KernelDefaults.h"
#include "support/RendererSources.h"
#include "support/SameScene.h"
#include "support/SceneFixture.h"
#include <QELVizCore/VizCore.h>
#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using QuorViz::AQuorRenderer;

/// Passes the rendering thread makes; the other threads stop with it.
constexpr int passes = 40;
/// Upper bound of the calls a helper thread makes while the passes run.
constexpr int helperCalls = 20000;

/// The host's edit between two passes: each step changes another aspect of the model (a
/// transform, a colour, what is shown, an entity that comes and goes), so consecutive passes
/// build different scenes. Every change is made on the rendering thread.
class ModelEdits {
public:
    ModelEdits(ModelBuilder& model, const EveryKindModel& entities) : model_(model), entities_(entities) {}

    void Step(int step) {
        switch (step % 4) {
        case 0:
            ModelBuilder::Translate(entities_.block, QELvector(0.5, 0, 0));
            break;
        case 1:
            SetColour(ModelBuilder::Faces(entities_.cylinder).front(), 0, 0, (step % 8) / 8.0);
            break;
        case 2:
            toggleShown();
            break;
        default:
            toggleExtraPoint(step);
            break;
        }
        model_.NoteState();
    }

private:
    void toggleShown() {
        if (shown_)
            ModelBuilder::AddInteger(entities_.sheet, "ATTRIB_XQUOR_SHOW", 0);
        else
            api_remove_generic_named_attribute(entities_.sheet, "ATTRIB_XQUOR_SHOW");
        shown_ = !shown_;
    }
    void toggleExtraPoint(int step) {
        if (extra_ != nullptr) {
            model_.Delete(extra_);
            extra_ = nullptr;
        } else {
            extra_ = model_.Point(QELposition(step, -6, 0));
        }
    }

    ModelBuilder& model_;
    const EveryKindModel& entities_;
    bool shown_ = true;
    APOINT* extra_ = nullptr;
};

/// An extent as the float queries give it: low corner, then high corner.
using Extent = std::array<float, 6>;

Extent ExtentOf(const AQuorRenderer& renderer) {
    Extent extent;
    renderer.GetGeometryBox(extent.data());
    return extent;
}

/// Asks every extent query once and keeps the box; the centre and radius are asked too, for
/// the sake of the race checker, but cannot be matched with a box asked for separately.
void AskExtent(const AQuorRenderer& renderer, std::vector<Extent>& seen) {
    seen.push_back(ExtentOf(renderer));
    float centre[3];
    renderer.GetGeometryCenter(centre);
    EXPECT_GE(renderer.GetGeometryRadius(), 0.0f);
    renderer.GetPartBox();
}

class ConcurrencyTest : public KernelAccountedTest {
protected:
    ~ConcurrencyTest() override { quor_faults_reset(); }
    QELVizCore::DebugCapture debug;
};

TEST_F(ConcurrencyTest, RenderingClearingAndExtentQueriesOnThreeThreads) {
    for (const Source source : {Source::List, Source::Part}) {
        SCOPED_TRACE(NameOf(source));
        ModelBuilder model;
        const EveryKindModel entities = AddEveryKind(model);
        ModelEdits edits(model, entities);
        QELVizCore::SceneBuilder scene;
        const std::unique_ptr<AQuorRenderer> renderer = MakeRenderer(source, model, scene);

        std::atomic<bool> rendering{true};
        std::atomic<int> rendered{0}, clears{0}, asked{0};
        std::set<Extent> published{ExtentOf(*renderer)}; // what a pass left, and the box before any
        std::vector<Extent> seen;
        RunConcurrently({
            [&] {
                // The passes start once both helpers are at work, however late a busy machine
                // starts their threads.
                while (clears == 0 || asked == 0)
                    std::this_thread::yield();
                for (int pass = 0; pass < passes; ++pass) {
                    if (renderer->Render()) ++rendered;
                    published.insert(ExtentOf(*renderer));
                    model.Part().clear_modified();
                    edits.Step(pass);
                }
                rendering = false;
            },
            [&] {
                for (int i = 0; rendering && i < helperCalls; ++i) {
                    renderer->ClearAll();
                    ++clears;
                    std::this_thread::yield();
                }
            },
            [&] {
                for (int i = 0; rendering && i < helperCalls; ++i) {
                    AskExtent(*renderer, seen);
                    ++asked;
                }
            },
        });
        EXPECT_GT(rendered.load(), 0);
        EXPECT_GT(clears.load(), 0);
        EXPECT_FALSE(seen.empty());
        for (const Extent& extent : seen)
            ASSERT_EQ(published.count(extent), 1u) << "an extent no pass published: a torn read";

        // The last edit came after the last pass: one more pass shows the model as it is now.
        renderer->Render();
        EXPECT_TRUE(SameScene(scene.Dump(), SceneOnItsOwn(source, model)));
        EXPECT_EQ(debug.Text(), "") << "no pass failed";
    }
}

TEST_F(ConcurrencyTest, TwoRenderersOverTwoModelsOnTwoThreadsShareOnlyTheRestoredDefaults) {
    // Each model is built while its builder's stream is the default, so it lives there alone.
    ModelBuilder first;
    AddEveryKind(first);
    ModelBuilder second;
    const EveryKindModel moreEntities = AddEveryKind(second);
    ModelBuilder::Translate(moreEntities.block, QELvector(0, 0, 10));
    const HostDefaults host; // neither model's stream: every pass of both changes the defaults
    const std::string firstScene = SceneOnItsOwn(Source::List, first);
    const std::string secondScene = SceneOnItsOwn(Source::Part, second);

    QELVizCore::SceneBuilder firstBuilder, secondBuilder;
    const std::unique_ptr<AQuorRenderer> firstRenderer = MakeRenderer(Source::List, first, firstBuilder);
    const std::unique_ptr<AQuorRenderer> secondRenderer = MakeRenderer(Source::Part, second, secondBuilder);
    const auto renderPasses = [](AQuorRenderer& renderer, PART& part) {
        return [&renderer, &part] {
            for (int pass = 0; pass < passes; ++pass) {
                part.set_modified(true);
                renderer.Render();
            }
        };
    };
    RunConcurrently({renderPasses(*firstRenderer, first.Part()), renderPasses(*secondRenderer, second.Part())});

    EXPECT_EQ(KernelDefaults::Now(), host.Own()) << "the guards put the kernel's defaults back";
    EXPECT_TRUE(SameScene(firstBuilder.Dump(), firstScene));
    EXPECT_TRUE(SameScene(secondBuilder.Dump(), secondScene));
    EXPECT_EQ(debug.Text(), "") << "no pass failed";
}

} // namespace
