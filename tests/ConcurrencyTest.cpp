#include "support/Concurrently.h"
#include "support/CountingRenderer.h"
#include "support/EveryKindModel.h"
#include "support/KernelAccounting.h"
#include "support/KernelDefaults.h"
#include "support/RendererProbe.h"
#include "support/RendererSources.h"
#include "support/SameScene.h"
#include "support/SceneFixture.h"
#include <QELVizCore/VizCore.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <QuorViz/MeshManagerGuard.h>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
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
            SetColor(ModelBuilder::Faces(entities_.cylinder).front(), 0, 0, (step % 8) / 8.0);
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
                // The edits make entities, which go to the thread's default stream.
                const QuorViz::HistoryStreamGuard modelStream(model.Stream());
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
    const KernelDefaults here = KernelDefaults::Now();
    const std::string firstScene = SceneOnItsOwn(Source::List, first);
    const std::string secondScene = SceneOnItsOwn(Source::Part, second);

    QELVizCore::SceneBuilder firstBuilder, secondBuilder;
    const std::unique_ptr<AQuorRenderer> firstRenderer = MakeRenderer(Source::List, first, firstBuilder);
    const std::unique_ptr<AQuorRenderer> secondRenderer = MakeRenderer(Source::Part, second, secondBuilder);
    const auto renderPasses = [](AQuorRenderer& renderer, PART& part) {
        return [&renderer, &part] {
            const HostDefaults host; // neither model's stream: every pass changes the defaults
            for (int pass = 0; pass < passes; ++pass) {
                part.set_modified(true);
                renderer.Render();
                ASSERT_EQ(KernelDefaults::Now(), host.Own()) << "the pass put its thread's defaults back";
            }
        };
    };
    RunConcurrently({renderPasses(*firstRenderer, first.Part()), renderPasses(*secondRenderer, second.Part())});

    EXPECT_EQ(KernelDefaults::Now(), here) << "passes on other threads leave this thread's defaults alone";
    EXPECT_TRUE(SameScene(firstBuilder.Dump(), firstScene));
    EXPECT_TRUE(SameScene(secondBuilder.Dump(), secondScene));
    EXPECT_EQ(debug.Text(), "") << "no pass failed";
}

/// A host's view that runs `onAsked` whenever a pass asks whether it is ready.
class WatchedView : public QELVizCore::AView3D {
public:
    explicit WatchedView(std::function<void()> onAsked) : onAsked_(std::move(onAsked)) {}
    bool IsReady() const override {
        onAsked_();
        return true;
    }

private:
    std::function<void()> onAsked_;
};

/// A second renderer whose ClearAll is host code that switches the kernel's defaults: the first
/// time it runs `first`, then every time it holds both scope guards for a moment.
class GuardingRenderer : public CountingRenderer {
public:
    GuardingRenderer(RendererCounts& counts, std::function<void()> first)
        : CountingRenderer(counts), first_(std::move(first)) {}
    void ClearAll() override {
        CountingRenderer::ClearAll();
        if (first_) std::exchange(first_, nullptr)();
        QuorViz::HistoryStreamGuard history;
        history.SetOwnership(true);
        const QuorViz::MeshManagerGuard meshes;
    }

private:
    std::function<void()> first_;
};

TEST_F(ConcurrencyTest, AHostClearAllWhoseSecondRendererMakesGuardsMeetsAPassOnAnotherThread) {
    // The host's ClearAll holds the renderer's lock while its second renderer runs; it makes its
    // guards only once the pass on the other thread has begun and is on its way to that lock.
    ModelBuilder model;
    AddEveryKind(model);
    QELVizCore::SceneBuilder scene;
    Signal clearing, passBegun;
    WatchedView view([&passBegun] { passBegun.Raise(); });
    scene.OwnAdapter().SetView(&view);
    const std::unique_ptr<AQuorRenderer> renderer = MakeRenderer(Source::Part, model, scene);
    RendererCounts counts;
    renderer->SetPMIRenderer(new GuardingRenderer(counts, [&] {
        clearing.Raise();
        EXPECT_TRUE(passBegun.Await()) << "the pass did not begin";
    }));

    bool rendered = false;
    RunConcurrently({[&] { renderer->ClearAll(); },
                     [&] {
                         ASSERT_TRUE(clearing.Await());
                         rendered = renderer->Render();
                     }});
    EXPECT_TRUE(rendered);
    EXPECT_TRUE(SameScene(scene.Dump(), SceneOnItsOwn(Source::Part, model)));
    EXPECT_EQ(debug.Text(), "");
}

/// Which scope guards a host holds.
enum class HostGuards { History, MeshManager, Both };

/// The scope guards of `which`, made on the calling thread; the history guard installs a
/// stream of its own, which it deletes.
class HeldGuards {
public:
    explicit HeldGuards(HostGuards which) {
        if (which != HostGuards::MeshManager) {
            history_ = std::make_unique<QuorViz::HistoryStreamGuard>();
            history_->SetOwnership(true);
        }
        if (which != HostGuards::History) meshes_ = std::make_unique<QuorViz::MeshManagerGuard>();
    }

private:
    std::unique_ptr<QuorViz::HistoryStreamGuard> history_;
    std::unique_ptr<QuorViz::MeshManagerGuard> meshes_;
};

/// A part renderer whose change-test hooks, once armed, wait for a ClearAll of the same
/// renderer on another thread: harmless only while the hook runs under no lock of the renderer.
class ClearAwaitingRenderer : public PartProbe {
public:
    enum class Hook { Modified, Entities, Stream, Membership };
    using PartProbe::PartProbe;
    ~ClearAwaitingRenderer() override { JoinTheClear(); }
    /// Waits for the ClearAll the hook started; it ends once the hook's caller holds no lock.
    void JoinTheClear() {
        if (clearing.joinable()) clearing.join();
    }

    mutable std::atomic<bool> armed{false};
    Hook hook = Hook::Modified;
    mutable bool clearedInTime = false;

protected:
    bool isModifiedImpl() const override {
        Await(Hook::Modified);
        return PartProbe::isModifiedImpl();
    }
    void getEntitiesImpl(ENTITY_LIST& out) const override {
        Await(Hook::Entities);
        PartProbe::getEntitiesImpl(out);
    }
    void getHistoryStreamImpl(HISTORY_STREAM*& out) const override {
        Await(Hook::Stream);
        PartProbe::getHistoryStreamImpl(out);
    }
    bool postsMembershipImpl() const override {
        Await(Hook::Membership);
        return PartProbe::postsMembershipImpl();
    }

private:
    void Await(Hook called) const {
        if (called != hook || !armed.exchange(false)) return;
        auto* self = const_cast<ClearAwaitingRenderer*>(this);
        clearing = std::thread([self] {
            self->ClearAll();
            self->cleared.Raise();
        });
        clearedInTime = cleared.Await(std::chrono::seconds(5));
    }

    mutable Signal cleared;
    mutable std::thread clearing;
};

TEST_F(ConcurrencyTest, TheChangeTestsHooksRunUnderNoLockOfTheRenderer) {
    struct Case {
        const char* name;
        ClearAwaitingRenderer::Hook hook;
    };
    const Case cases[] = {{"isModifiedImpl", ClearAwaitingRenderer::Hook::Modified},
                          {"getEntitiesImpl", ClearAwaitingRenderer::Hook::Entities},
                          {"getHistoryStreamImpl", ClearAwaitingRenderer::Hook::Stream},
                          {"postsMembershipImpl", ClearAwaitingRenderer::Hook::Membership}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder model;
        BODY* block = model.Block(1, 1, 1);
        model.Block(2, 2, 2);
        model.NoteState();
        QELVizCore::SceneBuilder scene;
        ClearAwaitingRenderer renderer(&model.Part(), &scene, nullptr);
        renderer.SetIncrementalPasses(true); // its planning asks for the stream
        ASSERT_TRUE(renderer.Render());
        model.Part().clear_modified();
        ModelBuilder::Translate(block, QELvector(1, 0, 0));
        model.Block(3, 3, 3); // a part's new entity is followed by listing the part
        model.NoteState();
        renderer.hook = c.hook;
        renderer.armed = true;
        EXPECT_TRUE(renderer.Render());
        renderer.JoinTheClear();
        EXPECT_FALSE(renderer.armed) << "the change test did not call the hook";
        EXPECT_TRUE(renderer.clearedInTime) << "the hook ran under renderLock";
        EXPECT_TRUE(SameScene(scene.Dump(), SceneOnItsOwn(Source::Part, model)));
    }
}

TEST_F(ConcurrencyTest, AGuardAHostHoldsDoesNotDelayAPassOnAnotherThread) {
    ModelBuilder model;
    AddEveryKind(model);
    const std::string expected = SceneOnItsOwn(Source::List, model);
    for (const HostGuards which : {HostGuards::History, HostGuards::MeshManager, HostGuards::Both}) {
        SCOPED_TRACE(static_cast<int>(which));
        QELVizCore::SceneBuilder scene;
        const std::unique_ptr<AQuorRenderer> renderer = MakeRenderer(Source::List, model, scene);
        Signal held, passed;
        bool rendered = false;
        RunConcurrently({[&] {
                             const KernelDefaults before = KernelDefaults::Now();
                             {
                                 const HeldGuards guards(which);
                                 const KernelDefaults guarded = KernelDefaults::Now();
                                 held.Raise();
                                 EXPECT_TRUE(passed.Await()) << "the pass waited for the host's guard";
                                 EXPECT_EQ(KernelDefaults::Now(), guarded) << "the pass changed this thread's defaults";
                             }
                             EXPECT_EQ(KernelDefaults::Now(), before);
                         },
                         [&] {
                             ASSERT_TRUE(held.Await());
                             rendered = renderer->Render();
                             passed.Raise();
                         }});
        EXPECT_TRUE(rendered);
        EXPECT_TRUE(SameScene(scene.Dump(), expected));
    }
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ConcurrencyTest, AGuardEndedOnAnotherThreadLeavesBothThreadsSound) {
    struct Case {
        const char* name;
        HostGuards which;
    } cases[] = {
        {"history guard owning its stream", HostGuards::History},
        {"mesh manager guard", HostGuards::MeshManager},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int managers = INDEXED_MESH_MANAGER::live_count();
        std::unique_ptr<HeldGuards> guards;
        Signal made, ended;
        RunConcurrently({[&] {
                             const KernelDefaults before = KernelDefaults::Now();
                             guards = std::make_unique<HeldGuards>(c.which);
                             const KernelDefaults guarded = KernelDefaults::Now();
                             made.Raise();
                             ASSERT_TRUE(ended.Await());
                             // The thread that made the guard keeps what it installed, alive.
                             EXPECT_EQ(KernelDefaults::Now(), guarded);
                             { const HeldGuards again(c.which); } // nothing is left held: no wait
                             EXPECT_EQ(KernelDefaults::Now(), guarded);
                             KernelDefaults::Install(before);
                             if (guarded.stream != before.stream) {
                                 EXPECT_TRUE(api_delete_history(guarded.stream).ok());
                             }
                             if (guarded.meshManager != before.meshManager) delete guarded.meshManager;
                         },
                         [&] {
                             ASSERT_TRUE(made.Await());
                             const KernelDefaults before = KernelDefaults::Now();
                             guards.reset();
                             EXPECT_EQ(KernelDefaults::Now(), before) << "this thread's defaults were not the guard's";
                             ended.Raise();
                         }});
        EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), managers);
    }
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ConcurrencyTest, GuardsOfTwoThreadsInterleavedEachPutBackTheirOwnThreadsSettings) {
    // Two threads, each with a mesh manager and a default stream of its own, make their guards
    // in turn and end them in either order; each thread must find its own settings again, and
    // facet with a live manager in between.
    enum class Ends { InOrderMade, FirstMadeLast };
    struct Case {
        const char* name;
        HostGuards which;
        Ends ends;
    } cases[] = {
        {"mesh manager guards, first made ends first", HostGuards::MeshManager, Ends::InOrderMade},
        {"mesh manager guards, first made ends last", HostGuards::MeshManager, Ends::FirstMadeLast},
        {"history guards, first made ends first", HostGuards::History, Ends::InOrderMade},
        {"both guards, first made ends last", HostGuards::Both, Ends::FirstMadeLast},
    };
    ModelBuilder model;
    const std::array<BODY*, 2> blocks{model.Block(1, 2, 3), model.Block(3, 2, 1)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int managers = INDEXED_MESH_MANAGER::live_count();
        // Steps in order: 0 first thread made, 1 second made, 2 and 3 the two ends.
        std::array<Signal, 4> step;
        const auto thread = [&](int made, int ends) {
            return [&, made, ends] {
                const HostDefaults host;
                if (made > 0) {
                    ASSERT_TRUE(step[made - 1].Await());
                }
                {
                    const HeldGuards guards(c.which);
                    step[made].Raise();
                    ASSERT_TRUE(step[ends - 1].Await()) << "a guard of the other thread waited for this one";
                }
                EXPECT_EQ(KernelDefaults::Now(), host.Own()) << "a guard put back what another thread had";
                EXPECT_TRUE(api_facet_entity(blocks[made]).ok());
                step[ends].Raise();
            };
        };
        const int firstEnds = c.ends == Ends::InOrderMade ? 2 : 3;
        RunConcurrently({thread(0, firstEnds), thread(1, 5 - firstEnds)});
        EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), managers);
    }
    EXPECT_EQ(debug.Text(), "");
}

/// A second renderer whose Render, which the pass runs under the renderer's lock, picks through
/// the renderer it belongs to, as annotation code that looks at the model's nodes does.
class PickingRenderer : public CountingRenderer {
public:
    PickingRenderer(RendererCounts& counts, AQuorRenderer& owner, QELVizCore::RenderId node)
        : CountingRenderer(counts), owner_(owner), node_(std::move(node)) {}
    bool Render() override {
        QELVizCore::EntityId entity;
        owner_.Convert(node_, entity);
        owner_.GetToolTip(node_);
        return CountingRenderer::Render();
    }

private:
    AQuorRenderer& owner_;
    QELVizCore::RenderId node_;
};

std::string Text(const QELVizCore::RenderId& node) {
    std::ostringstream text;
    text << node.Leading() << ':';
    for (std::uint64_t id : node.Path())
        text << ' ' << id;
    return text.str();
}

std::string Text(const QELVizCore::EntityId& entity) {
    std::ostringstream text;
    text << entity.GetFirstId() << ' ' << entity.GetType() << ' ' << entity.GetSecondId();
    return text.str();
}

/// The picks a host makes on the interface thread, each giving its answer as text: both
/// conversions and the tooltip of every recorded body and of the part, the node of a face, and
/// the highlight of a body.
std::vector<std::function<std::string()>> HostPicks(AQuorRenderer& renderer, const QuorViz::BodyRenderIds& bodies,
                                                    const QELVizCore::RenderId& partNode,
                                                    const QELVizCore::EntityId& face) {
    using QELVizCore::EntityId;
    using QELVizCore::RenderId;
    std::vector<std::function<std::string()>> picks;
    const auto nodeOf = [&renderer](const EntityId& entity) {
        return [&renderer, entity] {
            RenderId node(7, {7});
            const bool found = renderer.Convert(entity, node);
            return std::to_string(found) + ' ' + Text(node);
        };
    };
    const auto entityOf = [&renderer](const RenderId& node) {
        return [&renderer, node] {
            EntityId entity;
            renderer.Convert(node, entity);
            return Text(entity);
        };
    };
    const auto toolTipOf = [&renderer](const RenderId& node) {
        return [&renderer, node] {
            const std::basic_string<unsigned short> tip = renderer.GetToolTip(node);
            return std::string(tip.begin(), tip.end());
        };
    };
    for (const auto& record : bodies) {
        picks.push_back(nodeOf(record.first));
        picks.push_back(entityOf(record.second));
        picks.push_back(toolTipOf(record.second));
    }
    picks.push_back(entityOf(partNode));
    picks.push_back(toolTipOf(partNode));
    picks.push_back(nodeOf(face));
    const RenderId body = bodies.begin()->second;
    picks.push_back([&renderer, body] {
        RenderId* nodes = nullptr;
        int count = 0;
        renderer.ConvertToHighlight(body, nodes, count);
        const std::string answer = std::to_string(count) + ' ' + Text(nodes[0]);
        delete[] nodes;
        return answer;
    });
    return picks;
}

TEST_F(ConcurrencyTest, PicksBesideClearingAndPassesOnAnotherThreadGiveAnswersOfAConsistentState) {
    // What each pick may answer: what it answers after a pass, or after ClearAll (the records
    // empty, the scene builder and the model answering); a pass between the two gives one or
    // the other for each record. Anything else (a torn path, a key that was never recorded)
    // comes from records read while they changed.
    ModelBuilder model;
    const EveryKindModel entities = AddEveryKind(model);
    QELVizCore::SceneBuilder scene;
    PartProbe renderer(&model.Part(), &scene, nullptr);
    ASSERT_TRUE(renderer.Render());
    const QuorViz::BodyRenderIds bodies = renderer.bodyRenderIds;
    ASSERT_FALSE(bodies.empty());
    FACE* face = ModelBuilder::Faces(entities.block).front();
    const QELVizCore::EntityId faceId(renderer.tagEntity(face), QELVizCore::ET_FACE,
                                      renderer.tagEntity(entities.block));
    RendererCounts counts;
    renderer.SetPMIRenderer(new PickingRenderer(counts, renderer, bodies.begin()->second));
    const std::vector<std::function<std::string()>> picks = HostPicks(renderer, bodies, renderer.partRenderId, faceId);

    std::vector<std::set<std::string>> allowed(picks.size());
    for (int state = 0; state < 2; ++state) {
        if (state == 1) renderer.ClearAll();
        for (std::size_t i = 0; i < picks.size(); ++i)
            allowed[i].insert(picks[i]());
    }
    ASSERT_TRUE(renderer.Render());

    std::atomic<bool> passing{true};
    std::atomic<int> asked{0};
    std::vector<std::string> strays;
    RunConcurrently({
        [&] {
            while (asked == 0)
                std::this_thread::yield();
            for (int pass = 0; pass < passes; ++pass) {
                renderer.ClearAll();
                renderer.Render();
            }
            passing = false;
        },
        [&] {
            for (int i = 0; passing && i < helperCalls; ++i) {
                for (std::size_t pick = 0; pick < picks.size(); ++pick) {
                    const std::string answer = picks[pick]();
                    if (allowed[pick].count(answer) == 0) strays.push_back(answer);
                }
                ++asked;
            }
        },
    });
    EXPECT_EQ(strays, std::vector<std::string>()) << "answers no consistent state gives";
    EXPECT_GT(counts.rendered, 0);
    EXPECT_TRUE(SameScene(scene.Dump(), SceneOnItsOwn(Source::Part, model)));
    EXPECT_EQ(debug.Text(), "");
}

} // namespace
