/*
 * Checks how a particle system is drawn as a UI mesh, by stepping frames of fixed length and
 * comparing the quads with positions worked out by hand. The fixture builds one object with a
 * particle system and its renderer; a test changes the system first and then calls Graphic(),
 * because adding the component already takes over the material and some settings. After that,
 * frames move the simulation on and the vertices of the mesh are read four to a quad. The last
 * test draws a frame off screen and reads a pixel back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/Assets/Material.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/ParticleSystemRenderer.h"
#include "UIExtensions/UIParticleSystem.h"
#include "UiSceneFixture.h"

namespace UIParticleSystemTest {

using Engine::Handle;

class UiParticles : public UiTesting::UiScene {
protected:
    // A system straight up at 100 units/s, 10 a second, 10 units wide, on a
    // 200 x 200 object whose pivot is its centre.
    void SetUp() override {
        UiScene::SetUp();
        // Anchors and pivot share the centre, so a particle flying straight up keeps x = 0 in the
        // mesh.
        object = AddRect("Sparks", {200, 200}, {0, 0}, {0.5f, 0.5f});
        system = object->AddComponent<Engine::ParticleSystem>();
        Engine::ParticleSystem::MainModule& main = system->Main();
        main.startSpeed = 100;
        main.startSize = 10;
        main.startLifetime = 5;
        main.maxParticles = 100;
        system->Emission().rateOverTime = 10;
        renderer = object->AddComponent<Engine::ParticleSystemRenderer>();
        material = std::make_shared<Engine::Material>("Sparks");
        renderer->SetSharedMaterial(material);
    }

    // Call this after the system is set up: adding the component changes the system and switches
    // its renderer off.
    Handle<UIParticleSystem> Graphic() { return object->AddComponent<UIParticleSystem>(); }

    // The centres of the quads of the mesh, lowest first.
    static std::vector<Engine::Vector2> Centres(UIParticleSystem& graphic) {
        const auto& v = graphic.Mesh().Vertices();
        std::vector<Engine::Vector2> centres;
        // Corners 0 and 2 are opposite, so their midpoint is the centre even of a rotated quad.
        // Writing i + 3 < size, not i < size - 3, keeps an empty mesh from wrapping the unsigned
        // size.
        for (size_t i = 0; i + 3 < v.size(); i += 4)
            centres.push_back(
                {(v[i].position.x + v[i + 2].position.x) / 2, (v[i].position.y + v[i + 2].position.y) / 2});
        // With upward flight, lowest first also means youngest first, which the closed-form test
        // relies on.
        std::sort(centres.begin(), centres.end(), [](auto a, auto b) { return a.y < b.y; });
        return centres;
    }

    Handle<Engine::GameObject> object;
    Handle<Engine::ParticleSystem> system;
    Handle<Engine::ParticleSystemRenderer> renderer;
    std::shared_ptr<Engine::Material> material;
};

TEST_F(UiParticles, TakesTheSystemOverOnCreation) {
    auto graphic = Graphic();
    EXPECT_TRUE(graphic->Enabled());
    // SetUp asked for 100, so the 15 can only come from the component's creation.
    EXPECT_EQ(system->Main().maxParticles, 15);
    EXPECT_EQ(system->Main().scalingMode, Engine::ParticleSystemScalingMode::Hierarchy);
    EXPECT_EQ(graphic->material(), material);
    EXPECT_FALSE(renderer->Enabled());

    // Without a particle system on its object the component ends up disabled.
    auto bare = AddRect("Bare", {10, 10})->AddComponent<UIParticleSystem>();
    EXPECT_FALSE(bare->Enabled());
}

TEST_F(UiParticles, QuadsSitWhereTheParticlesFlyToInClosedForm) {
    struct Case {
        float gravity;
        bool world;
    } cases[] = {{0, false}, {2, false}, {0, true}};
    for (const Case& c : cases) {
        // Every case needs a fresh scene, so the fixture's steps are run by hand inside the loop.
        // The framework runs them once more around the whole test, so both must bear being
        // repeated.
        SetUp();
        system->Main().gravityModifier = c.gravity;
        if (c.world) {
            system->Main().simulationSpace = Engine::ParticleSystemSimulationSpace::World;
            // Moved before the component exists, so that all particles are emitted at x = 30.
            object->transform().SetLocalPosition({30, 0, 0});
        }
        auto graphic = Graphic();
        // 11 x 0.05 = 0.55 s lies midway between the emissions at 0.5 and 0.6, so rounding can't
        // change the count of six.
        for (int i = 0; i < 11; ++i) Frame(0.05f);
        const float t = system->Time();
        ASSERT_NEAR(t, 0.55f, 1e-4f);

        // Emitted at 0, 0.1, .. 0.5; each has flown for t - k / 10.
        const std::vector<Engine::Vector2> centres = Centres(*graphic);
        ASSERT_EQ(centres.size(), 6u) << "gravity " << c.gravity;
        for (int k = 0; k < 6; ++k) {
            // k = 0 is the youngest: emitted at 0.5, aged 0.05, at y = 5. k = 5 is aged 0.55 and
            // stands at 55, or at about 52.03 with gravity 2.
            const float age = t - static_cast<float>(5 - k) / 10;
            const float y = 100 * age - 0.5f * 9.81f * c.gravity * age * age;
            EXPECT_NEAR(centres[static_cast<size_t>(k)].x, 0, 1e-3f);
            EXPECT_NEAR(centres[static_cast<size_t>(k)].y, y, 1e-2f) << "particle " << k << ", gravity " << c.gravity;
        }
        const auto& v = graphic->Mesh().Vertices();
        EXPECT_NEAR(v[2].position.x - v[0].position.x, 10, 1e-4f);

        // World-space particles stay where they were emitted when the system moves.
        if (c.world) {
            object->transform().SetLocalPosition({80, 0, 0});
            // No frame is stepped, so the ages stay the same and only the object's move shows: 30
            // - 80 = -50.
            graphic->SetVerticesDirty();
            EXPECT_NEAR(Centres(*graphic)[0].x, -50, 1e-3f);
        }
        TearDown();
    }
}

TEST_F(UiParticles, RotationAndTheTextureSheetShapeEachQuad) {
    // One emission a second and a life of one second leave a single particle at 0.55 s, hence
    // exactly four vertices.
    system->Emission().rateOverTime = 1;
    system->Main().startLifetime = 1;
    system->Main().startRotation = 90;
    Engine::ParticleSystem::TextureSheetAnimationModule& sheet = system->TextureSheetAnimation();
    sheet.enabled = true;
    sheet.numTilesX = sheet.numTilesY = 2;
    auto graphic = Graphic();
    for (int i = 0; i < 11; ++i) Frame(0.05f);

    const auto& v = graphic->Mesh().Vertices();
    ASSERT_EQ(v.size(), 4u);
    const float y = 100 * system->Time();
    // Turned a quarter clockwise: the first corner is top left of the centre.
    EXPECT_NEAR(v[0].position.x, -5, 1e-3f);
    // A quarter turn clockwise takes (x, y) to (y, -x), so the lower left corner (-5, -5) lands on
    // (-5, 5).
    EXPECT_NEAR(v[0].position.y, y + 5, 1e-3f);
    EXPECT_NEAR(v[2].position.x, 5, 1e-3f);
    EXPECT_NEAR(v[2].position.y, y - 5, 1e-3f);
    // 55% through its life of a 4-cell sheet: cell 2, the first of the second row.
    EXPECT_FLOAT_EQ(v[0].uv0.x, 0);
    // 0.55 x 4 = 2.2 gives cell 2: column 2 % 2 = 0 and row 2 / 2 = 1. The rotation moves
    // positions only, so vertex 0 keeps the cell's low u and v.
    EXPECT_FLOAT_EQ(v[0].uv0.y, 0.5f);
    EXPECT_FLOAT_EQ(v[2].uv0.x, 0.5f);
    EXPECT_FLOAT_EQ(v[2].uv0.y, 1);
}

TEST_F(UiParticles, AnInactiveObjectDrawsNothing) {
    auto graphic = Graphic();
    // Lets particles be emitted first, so that the empty mesh is due to the inactive object.
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    object->SetActive(false);
    graphic->SetVerticesDirty();
    EXPECT_EQ(graphic->Mesh().CurrentVertCount(), 0);
}

}  // namespace UIParticleSystemTest

namespace UIParticleSystemTest {

TEST_F(UiParticles, AMaterialSetOnTheParticleRendererIsTakenOver) {
    auto graphic = Graphic();
    auto replacement = std::make_shared<Engine::Material>("Glow");
    renderer->SetSharedMaterial(replacement);
    // The new material is picked up during a frame, not inside SetSharedMaterial.
    Frame();
    EXPECT_EQ(graphic->material(), replacement);
    auto shader = std::make_shared<Engine::Material>("Shaded");
    graphic->SetMaterial(shader);
    shader->SetShader("UI/Additive");
    Frame();
    EXPECT_EQ(graphic->material(), shader);
    // The renderer's slot is empty after the takeover, so the earlier replacement can't displace a
    // material set on the graphic itself.
    EXPECT_FALSE(renderer->SharedMaterial());
}

}  // namespace UIParticleSystemTest

namespace UIParticleSystemTest {

TEST_F(UiParticles, ScreenshotOfParticlesRising) {
    system->Main().startColor = {1, 0.8f, 0.2f, 1};
    // Neighbours are 10 units apart, so quads of 6 don't overlap and the sampled pixel belongs to
    // one particle.
    system->Main().startSize = 6;
    object->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0, -100});  // centred 400 from the top
    Graphic();
    for (int i = 0; i < 11; ++i) Frame(0.05f);
    Engine::FrameRenderer& frame = Renderer();
    frame.DrawFrame();
    EXPECT_TRUE(frame.SavePng(ScreenshotPath("ui-particles.png")));
    // The oldest particle has risen 55 units above the object's centre (400 from the top).
    const Engine::FrameRenderer::Pixel p = frame.ReadPixel(200, 400 - 55);
    // The start colour is about (255, 204, 51) in bytes; the limits leave room for rounding and
    // blending.
    EXPECT_GT(p.r, 200);
    EXPECT_GT(p.g, 150);
    EXPECT_LT(p.b, 100);
}

}  // namespace UIParticleSystemTest
