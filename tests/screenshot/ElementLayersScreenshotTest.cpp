namespace {
TEST_F(ElementLayersShot, DISABLED_Pickups) {
    ElementData data;
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(ElementsLibrary::Instance()->TryGetElementSetup(static_cast<EElement>(i), data));
        GameObject& p = Instantiate(data.elementTemplate);
        p.transform().SetPosition({-1.2f + 0.6f * static_cast<float>(i % 5), 0.8f - 0.9f * static_cast<float>(i / 5), 0.f});
        p.transform().SetLocalScale(glm::vec3(0.6f));
    }
    world.Step(30);
    Shot("pickups.png");
}
}  // namespace
