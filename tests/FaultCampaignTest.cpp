#include "support/Concurrently.h"
#include "support/EveryKindModel.h"
#include "support/KernelAccounting.h"
#include "support/KernelDefaults.h"
#include "support/RendererSources.h"
#include "support/SameScene.h"
#include "support/SceneFixture.h"
#include <QELVizCore/TestKnobs.h>
#include <QELVizCore/VizCore.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Every way a pass can fail, one at a time: each kernel call the pass makes (on its first and
// on its last call, as a failed outcome and as a thrown kernel exception) and each test knob of
// the scene builder and the item factory. After each failure the pass must have given back
// what it took, put the kernel's defaults back, left its lock free and written at most its
// lines, and the next pass without faults must build the whole scene again.

namespace {

using QELVizCore::AGeometryItemFactory;
using QELVizCore::GeometryKind;
using QELVizCore::NodeKind;
using QELVizCore::SceneBuilder;
using QELVizCore::SceneNode;

/// Where the model's stream stands when the pass runs: the kernel's default, as in a host
/// that keeps one model, or a stream of its own beside the host's default, which makes every
/// scope guard of the pass change the defaults.
enum class ModelStream { Default, Own };
/// Which pass fails: the model's first, or a repeat after the host changed a face and an edge
/// (which makes the change test read the kernel's history).
enum class Pass { First, AfterEdit };

struct Arrangement {
    Source source;
    ModelStream stream;
    Pass pass;
};

std::string Describe(const Arrangement& a) {
    return std::string(NameOf(a.source)) + (a.stream == ModelStream::Default ? ", default stream" : ", own stream") +
           (a.pass == Pass::First ? ", first pass" : ", pass after an edit");
}

std::vector<Arrangement> AllArrangements() {
    std::vector<Arrangement> all;
    for (const Source source : {Source::List, Source::Part})
        for (const ModelStream stream : {ModelStream::Default, ModelStream::Own})
            for (const Pass pass : {Pass::First, Pass::AfterEdit})
                all.push_back(Arrangement{source, stream, pass});
    return all;
}

/// One failure to inject, and what it may leave behind.
struct Fault {
    std::string name;
    /// Arms the failure just before the pass.
    std::function<void(SceneBuilder&)> arm;
    /// Most lines the failure may write on the debug stream.
    int maxLines = 0;
    /// A kernel exception may reach the caller of Render (only from the steps before its lock).
    bool mayEscape = false;
    /// The failing call is the one that puts a kernel default back, so the default stays changed.
    bool keepsDefault = false;
};

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

/// Names and number of the nodes below `node`.
void CollectNodes(const SceneNode& node, std::set<std::string>& names, int& count) {
    for (const auto& child : node.children) {
        names.insert(QELVizCore::ToUtf8(child->name));
        ++count;
        CollectNodes(*child, names, count);
    }
}

/// What a pass without faults does in an arrangement: the fault points it calls (with the
/// number of calls) and the scene it leaves.
struct CleanPass {
    std::map<std::string, int> calls;
    std::set<std::string> nodeNames;
    int nodes = 0; ///< nodes the pass opens
    std::map<GeometryKind, int> items;
};

void CountItems(const SceneNode& node, std::map<GeometryKind, int>& items) {
    for (const auto& item : node.items)
        ++items[item->Kind()];
    for (const auto& child : node.children)
        CountItems(*child, items);
}

/// One case: builds the model and brings a renderer to the pass that is to fail; then either
/// records that pass without faults, or runs it with a fault armed and checks what it left.
class Case {
public:
    explicit Case(const Arrangement& arrangement)
        : arrangement_(arrangement),
          host_(arrangement.stream == ModelStream::Own ? HostStream::Own : HostStream::Kept) {
        renderer_ = MakeRenderer(arrangement.source, model_, scene_);
        if (arrangement.pass == Pass::AfterEdit) {
            model_.NoteState();
            renderer_->Render();
            SetColor(ModelBuilder::Faces(entities_.block).back(), 0, 0, 1);
            SetColor(ModelBuilder::Edges(entities_.block).back(), 1, 1, 0);
            model_.NoteState();
        }
        defaults_ = KernelDefaults::Now();
    }

    /// The pass without faults, recording the calls it makes.
    CleanPass RunClean() {
        quor_faults_reset();
        renderer_->Render();
        CleanPass clean;
        for (const std::string& point : quor_fault_points_reached())
            clean.calls[point] = quor_fault_calls(point.c_str());
        quor_faults_reset();
        CollectNodes(scene_.Root(), clean.nodeNames, clean.nodes);
        CountItems(scene_.Root(), clean.items);
        EXPECT_EQ(debug_.Text(), "") << "a clean pass writes nothing";
        return clean;
    }

    /// The faulted pass and the checks after it.
    void RunFaulted(const Fault& fault) {
        quor_faults_reset();
        fault.arm(scene_);
        bool escaped = false;
        try {
            renderer_->Render();
        } catch (const quor_exception&) {
            escaped = true;
        }
        quor_faults_reset();
        scene_.TestKnobs() = SceneBuilder::Knobs();
        scene_.GetGeometryItemFactory()->ClearFaults();

        EXPECT_TRUE(!escaped || fault.mayEscape) << "a kernel exception reached the caller of Render";
        const std::string lines = debug_.Text();
        EXPECT_LE(LineCount(lines), static_cast<std::size_t>(fault.maxLines)) << lines;
        const KernelDefaults after = KernelDefaults::Now();
        if (!fault.keepsDefault) {
            EXPECT_EQ(after, defaults_) << "the kernel's defaults were not put back";
        }
        KernelDefaults::Install(defaults_);

        // The next pass runs on another thread: it would wait for ever if the lock were held.
        model_.Part().set_modified(true);
        RunConcurrently({[this] { renderer_->Render(); }}, std::chrono::seconds(60));
        EXPECT_TRUE(SameScene(scene_.Dump(), SceneOnItsOwn(arrangement_.source, model_)))
            << "the next pass builds the whole scene";
        RunConcurrently({[this] { renderer_->ClearAll(); }}, std::chrono::seconds(60));
    }

private:
    Arrangement arrangement_;
    ModelBuilder model_;
    EveryKindModel entities_ = AddEveryKind(model_);
    HostDefaults host_;
    SceneBuilder scene_;
    std::unique_ptr<QuorViz::AQuorRenderer> renderer_;
    QELVizCore::DebugCapture debug_;
    KernelDefaults defaults_;
};

/// What sets a kernel fault point apart when it fails.
enum PointTrait : unsigned {
    Plain = 0,
    /// Called by the change test or the extent, outside their error blocks: a thrown kernel
    /// error may reach the caller of Render.
    BeforeTheLock = 1,
    /// Its last call of a pass puts a kernel default back, which then stays changed.
    RestoresADefault = 2,
    /// It gives memory back to the kernel (a temporary facet-point chain). Not armed: a release
    /// that fails keeps its memory for good, which the leak checkers rightly report.
    GivesMemoryBack = 4,
};

/// The kernel's fault points that a pass reaches. Every point a clean pass calls must be here;
/// a point no pass calls any more must go.
struct KernelPoint {
    const char* name;
    unsigned traits;
    bool Has(PointTrait trait) const { return (traits & trait) != 0; }
};

const KernelPoint kernelPoints[] = {
    {"api_delete_all_AF_POINTs", GivesMemoryBack},
    {"api_delete_entity_facets", Plain},
    {"api_facet_edge", Plain},
    {"api_facet_entity", Plain},
    {"api_find_named_attribute", BeforeTheLock},
    {"api_get_active_state", BeforeTheLock},
    {"api_get_default_history", BeforeTheLock},
    {"api_get_edges", BeforeTheLock},
    {"api_get_entity_box", Plain},
    {"api_get_entity_id", Plain},
    {"api_get_faces", BeforeTheLock},
    {"api_get_mesh_manager", Plain},
    {"api_get_vertices", Plain},
    {"api_rh_get_entity_rgb", Plain},
    {"api_set_default_history", BeforeTheLock | RestoresADefault},
    {"api_set_mesh_manager", RestoresADefault},
};

const KernelPoint* FindPoint(const std::string& name) {
    for (const KernelPoint& point : kernelPoints)
        if (name == point.name) return &point;
    return nullptr;
}

/// The failures of one kernel point in a pass that calls it `calls` times.
std::vector<Fault> KernelFaults(const KernelPoint& point, int calls) {
    std::vector<Fault> faults;
    if (point.Has(GivesMemoryBack)) return faults;
    std::vector<int> which = {1};
    if (calls > 1) which.push_back(calls);
    for (const int nth : which) {
        for (const bool throws : {false, true}) {
            Fault fault;
            fault.name = std::string(point.name) + " call " + std::to_string(nth) + " of " + std::to_string(calls) +
                         (throws ? " throws" : " fails");
            const std::string name = point.name;
            fault.arm = [name, nth, throws](SceneBuilder&) {
                if (throws)
                    quor_fault_arm_throw(name.c_str(), nth, QUOR_INJECTED_FAULT);
                else
                    quor_fault_arm(name.c_str(), nth, QUOR_INJECTED_FAULT);
            };
            fault.maxLines = 1;
            fault.mayEscape = throws && point.Has(BeforeTheLock);
            fault.keepsDefault = point.Has(RestoresADefault) && nth == calls && nth > 1;
            faults.push_back(fault);
        }
    }
    return faults;
}

class FaultCampaignTest : public KernelAccountedTest {
protected:
    ~FaultCampaignTest() override { quor_faults_reset(); }

    static CleanPass Clean(const Arrangement& arrangement) { return Case(arrangement).RunClean(); }

    /// One case; the kernel holds as many blocks after it as before.
    static void Run(const Arrangement& arrangement, const Fault& fault) {
        SCOPED_TRACE(fault.name);
        const KernelAccounting accounting;
        Case(arrangement).RunFaulted(fault);
        EXPECT_EQ(accounting.LiveBlocksSinceStart(), 0) << "kernel blocks left live by the case";
    }
};

TEST_F(FaultCampaignTest, EveryKernelCallFailsOnItsFirstAndLastCallAndAnotherThreadRendersAgain) {
    int tried = 0;
    std::set<std::string> reachedAnywhere;
    for (const Arrangement& arrangement : AllArrangements()) {
        SCOPED_TRACE(Describe(arrangement));
        const CleanPass clean = Clean(arrangement);
        for (const auto& called : clean.calls) {
            reachedAnywhere.insert(called.first);
            const KernelPoint* point = FindPoint(called.first);
            EXPECT_NE(point, nullptr) << "a pass calls " << called.first << ", which the campaign does not cover";
            if (point == nullptr) continue;
            for (const Fault& fault : KernelFaults(*point, called.second)) {
                Run(arrangement, fault);
                ++tried;
            }
        }
    }
    for (const KernelPoint& point : kernelPoints)
        EXPECT_EQ(reachedAnywhere.count(point.name), 1u) << "no pass calls " << point.name << " any more";
    RecordProperty("kernel_faults_tried", tried);
}

/// The knobs of the scene builder and its item factory, for a first pass that went as `clean`.
std::vector<Fault> SceneFaults(const CleanPass& clean) {
    std::vector<Fault> faults;
    const struct {
        NodeKind kind;
        const char* name;
    } kinds[] = {{NodeKind::Scene, "scene"},
                 {NodeKind::Container, "container"},
                 {NodeKind::Body, "body"},
                 {NodeKind::Group, "group"},
                 {NodeKind::Entity, "entity"}};
    for (const auto& kind : kinds) {
        const int value = static_cast<int>(kind.kind);
        faults.push_back({std::string("refuse ") + kind.name + " nodes",
                          [value](SceneBuilder& s) { s.TestKnobs().refuseKind = value; }});
    }
    faults.push_back({"refuse the construction", [](SceneBuilder& s) { s.TestKnobs().refuseConstruction = true; }});
    for (const std::string& name : clean.nodeNames)
        faults.push_back({"refuse nodes named " + name, [name](SceneBuilder& s) { s.TestKnobs().refuseName = name; }});
    // The scene is new: its count of opened nodes starts with the pass.
    for (int n = 0; n <= clean.nodes; ++n)
        faults.push_back(
            {"refuse every node after " + std::to_string(n), [n](SceneBuilder& s) { s.TestKnobs().refuseAfter = n; }});
    faults.push_back({"current render id fails", [](SceneBuilder& s) { s.TestKnobs().failCurrentRenderId = true; }});

    const struct {
        GeometryKind kind;
        const char* name;
    } items[] = {{GeometryKind::Mesh, "mesh"}, {GeometryKind::Polyline, "polyline"}, {GeometryKind::Point, "point"}};
    const struct {
        AGeometryItemFactory::Fault fault;
        const char* name;
    } failures[] = {{AGeometryItemFactory::Fault::ReturnNull, "gives null"},
                    {AGeometryItemFactory::Fault::ThrowStd, "throws a standard exception"},
                    {AGeometryItemFactory::Fault::ThrowOther, "throws something else"}};
    for (const auto& item : items) {
        for (const auto& failure : failures) {
            Fault fault;
            fault.name = std::string("the ") + item.name + " factory " + failure.name;
            const GeometryKind kind = item.kind;
            const AGeometryItemFactory::Fault how = failure.fault;
            fault.arm = [kind, how](SceneBuilder& s) { s.GetGeometryItemFactory()->SetFault(kind, how); };
            // At most one line for each item that is not made.
            const auto count = clean.items.find(kind);
            fault.maxLines = count == clean.items.end() ? 0 : count->second;
            faults.push_back(fault);
        }
    }
    return faults;
}

TEST_F(FaultCampaignTest, EverySceneAndFactoryKnobFailsAPassAndAnotherThreadRendersAgain) {
    int tried = 0;
    for (const Source source : {Source::List, Source::Part}) {
        const Arrangement arrangement{source, ModelStream::Default, Pass::First};
        SCOPED_TRACE(Describe(arrangement));
        for (const Fault& fault : SceneFaults(Clean(arrangement))) {
            Run(arrangement, fault);
            ++tried;
        }
    }
    RecordProperty("scene_faults_tried", tried);
}

} // namespace
