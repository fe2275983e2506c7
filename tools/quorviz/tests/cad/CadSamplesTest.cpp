// Real CAD files we did not write (Debian's occt-misc) through the tool, against what Open
// CASCADE itself makes of the same file meshed the same way.
#include "AssemblySample.h"
#include "CadModel.h"
#include "CadReference.h"
#include "CadTestSupport.h"
#include "TemporaryFolder.h"
#include "ToolProcess.h"
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

struct Sample {
    const char* file; ///< below the sample folder
    double deflection;
    double angle;
    // Left empty, the tool must write nothing to standard error.
    const char* warning = ""; ///< what the tool says on standard error
};

// Coarse meshes keep the suite short; every format, sewn and unsewn faces, seams, holes.
const Sample kSamples[] = {
    {"step/linkrods.step", 0.05, 30}, {"step/screw.step", 0.5, 30},
    {"iges/bearing.iges", 0.002, 30}, {"iges/hammer.iges", 2.0, 30},
    {"occ/bottle.brep", 0.5, 30},     {"occ/Pump_Nut.brep", 0.5, 30},
    {"occ/CrankArm.brep", 0.5, 30},   {"occ/MODERN_Sink_1.brep", 20, 40, "(1 face could not be meshed)"},
};

// -1 is never a real count, so output without a readable pass line fails the comparison instead of
// matching a reference of 0.
struct PassCounts {
    int bodies = -1, faces = -1, edges = -1, points = -1;
};

// Reads the counts of the first pass. They stay at -1 when the line is missing, and a line that
// breaks off part way gives a fresh PassCounts rather than a half-filled one.
PassCounts ParsePassLine(const std::string& out) {
    PassCounts counts;
    const std::size_t line = out.find("pass 1: rendered ");
    if (line == std::string::npos) return counts;
    int entities = 0;
    if (std::sscanf(out.c_str() + line, "pass 1: rendered entities=%d bodies=%d faces=%d edges=%d points=%d", &entities,
                    &counts.bodies, &counts.faces, &counts.edges, &counts.points) != 5)
        return PassCounts();
    return counts;
}

// Adds up the numbers after each " triangles=" in the tree, so lines with 12 and 30 give 42. stoul
// stops at the first character that is not a digit, which lets the 12-character slice run past the
// number.
std::size_t TreeTriangles(const std::string& out) {
    std::size_t total = 0;
    const std::string key = " triangles=";
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
        total += std::stoul(out.substr(at + key.size(), 12));
    return total;
}

// Keeps six significant digits: 0.002 arrives as 0.002, but a sample value with more digits would
// be rounded on the command line and the tool would mesh differently from the reference.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class CadSamplesTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test bodies from running without the sample files.
    void SetUp() override {
        folder = CadSampleFolder();
        if (folder.empty())
            GTEST_SKIP() << "occt-misc's sample CAD files are not installed (scripts/setup.sh installs them)";
    }

    /// The tool's render of `path` against the reference, counts, triangles and extent.
    void ExpectSameAsOpenCascade(const std::string& path, double deflection, double angle,
                                 const std::string& warning = "") {
        CadReference reference;
        // A failed ASSERT returns from this helper only, so the caller's loop goes on to the next
        // sample.
        ASSERT_TRUE(ComputeCadReference(path, deflection, angle, reference));
        const Outcome run =
            RunTool({"render", path, "--deflection", Number(deflection), "--angle", Number(angle), "--tree"}, io);
        ASSERT_EQ(run.status, 0) << run.err;
        if (warning.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.err, "quorviz: warning: " + path + ": read in part " + warning + ": drawing what was read\n");
        }
        const PassCounts counts = ParsePassLine(run.out);
        EXPECT_EQ(counts.bodies, reference.bodies);
        EXPECT_EQ(counts.faces, reference.faces);
        EXPECT_EQ(counts.edges, reference.edges);
        EXPECT_EQ(counts.points, reference.points);
        EXPECT_EQ(TreeTriangles(run.out), reference.triangles);

        // The counts came from the tool's printed text; the extent comes from a second render of
        // the file within this process.
        const std::unique_ptr<QuorVizTool::RenderSession> session = RenderCadFile(path, deflection, angle);
        const QELbox box = static_cast<QuorViz::AQuorRenderer&>(session->Renderer()).GetGeometryBox();
        const double low[3] = {box.low().x(), box.low().y(), box.low().z()};
        const double high[3] = {box.high().x(), box.high().y(), box.high().z()};
        // The tolerance scales with the longest side: a model 200 long may differ by 2e-7. The
        // added 1e-12 keeps it above zero for a model without size.
        const double size = std::max({reference.high[0] - reference.low[0], reference.high[1] - reference.low[1],
                                      reference.high[2] - reference.low[2]});
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(low[k], reference.low[k], 1e-9 * size + 1e-12) << "axis " << k;
            EXPECT_NEAR(high[k], reference.high[k], 1e-9 * size + 1e-12) << "axis " << k;
        }
    }

    std::string folder;
    TemporaryFolder io;
};

TEST_F(CadSamplesTest, CountsTrianglesAndExtentAreOpenCascades) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        ExpectSameAsOpenCascade(folder + "/" + sample.file, sample.deflection, sample.angle, sample.warning);
    }
}

TEST_F(CadSamplesTest, AnAssemblyPlacesEveryInstance) {
    TemporaryFolder files;
    const std::string path = files.File("mechanism.step");
    ASSERT_TRUE(WriteAssemblySample(path));
    ExpectSameAsOpenCascade(path, 0.5, 30);
}

TEST_F(CadSamplesTest, EveryFacePicksBackToItsFaceAndBody) {
    TemporaryFolder files;
    const std::string assembly = files.File("mechanism.step");
    ASSERT_TRUE(WriteAssemblySample(assembly));
    for (const std::string& path : {folder + "/iges/bearing.iges", assembly}) {
        SCOPED_TRACE(path);
        const std::unique_ptr<QuorVizTool::RenderSession> session = RenderCadFile(path, 0.5, 30);
        ExpectFacesPickBack(*session);
    }
}

TEST_F(CadSamplesTest, FacesAreWoundAndFacingOutwards) {
    // Closed solids: each encloses a positive volume with its triangles as wound, and the
    // normals at a triangle's corners lean the way its winding faces.
    for (const char* file : {"step/screw.step", "step/linkrods.step", "occ/bottle.brep", "occ/CrankArm.brep"}) {
        SCOPED_TRACE(file);
        QuorVizTool::CadOptions options;
        options.deflection = 0.5;
        const QuorVizTool::CadModel model = QuorVizTool::ReadCadFile(folder + "/" + file, options);
        for (const QuorVizTool::CadBody& body : model.bodies) {
            // Sums the signed volumes of the tetrahedra from the origin to each triangle; over a
            // closed surface the parts outside cancel. The triangle (1,0,0), (0,1,0), (0,0,1) has
            // the cross product (1,1,1) and adds 1/6, while the reverse winding adds -1/6.
            double volume = 0.0;
            std::size_t triangles = 0, agreeing = 0;
            for (const body_face_data& face : body.shape->topology.faces) {
                // Three indices make a triangle; each picks a node and a normal, stored as three
                // consecutive doubles.
                for (std::size_t t = 0; t < face.triangles.size(); t += 3) {
                    const double* p[3];
                    const double* n[3];
                    for (int k = 0; k < 3; ++k) {
                        p[k] = &face.nodes[3 * static_cast<std::size_t>(face.triangles[t + k])];
                        n[k] = &face.normals[3 * static_cast<std::size_t>(face.triangles[t + k])];
                    }
                    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
                    const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
                    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                         u[0] * v[1] - u[1] * v[0]};
                    volume += (p[0][0] * c[0] + p[0][1] * c[1] + p[0][2] * c[2]) / 6.0;
                    // The sign alone matters, so the cross product is not normalised. A triangle
                    // without area gives 0 and counts as not agreeing.
                    double lean = 0.0;
                    for (int k = 0; k < 3; ++k)
                        lean += n[k][0] * c[0] + n[k][1] * c[1] + n[k][2] * c[2];
                    ++triangles;
                    if (lean > 0.0) ++agreeing;
                }
            }
            SCOPED_TRACE(body.name);
            EXPECT_GT(volume, 0.0);
            // Multiplies before dividing, in whole numbers: of 250 triangles at least 247 must
            // agree. The volume has no such allowance.
            EXPECT_GE(agreeing, triangles * 99 / 100) << agreeing << " of " << triangles << " triangles";
        }
    }
}

TEST_F(CadSamplesTest, EdgesLieOnTheSeamsOfTheirFaces) {
    // Every point of every edge of a face's loops is a node of that face's mesh (and so of
    // both faces at a shared edge): no crack can open between an edge and its faces.
    for (const char* file : {"step/linkrods.step", "iges/bearing.iges", "occ/bottle.brep"}) {
        SCOPED_TRACE(file);
        QuorVizTool::CadOptions options;
        options.angle = 30;
        const QuorVizTool::CadModel model = QuorVizTool::ReadCadFile(folder + "/" + file, options);
        std::size_t checked = 0;
        for (const QuorVizTool::CadBody& body : model.bodies) {
            const body_topology_data& topology = body.shape->topology;
            for (const body_face_data& face : topology.faces) {
                // Compared exactly, without tolerance: edge points must be the same doubles as the
                // mesh nodes, not merely close to them.
                std::set<std::tuple<double, double, double>> nodes;
                for (std::size_t i = 0; i < face.nodes.size(); i += 3)
                    nodes.emplace(face.nodes[i], face.nodes[i + 1], face.nodes[i + 2]);
                for (const std::vector<body_coedge_data>& loop : face.loops) {
                    for (const body_coedge_data& coedge : loop) {
                        // An edge is stored once in the body and reached through the coedges of
                        // its faces, so a shared one is checked against both meshes.
                        for (const QELposition& p : topology.edges[static_cast<std::size_t>(coedge.edge)].points) {
                            EXPECT_EQ(nodes.count(std::make_tuple(p.x(), p.y(), p.z())), 1u)
                                << body.name << ": edge " << coedge.edge << " leaves its face's mesh";
                            ++checked;
                        }
                    }
                }
            }
        }
        // Without this, bodies with no loops or edge points would pass with nothing checked.
        EXPECT_GT(checked, 0u);
    }
}

} // namespace
