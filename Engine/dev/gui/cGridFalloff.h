#pragma once
#include <array>

// How strongly a wave centred on one vertex of a 16 x 16 mesh grid moves another:
// (1 - d / 22.624)^power, d the distance between them in cells. Scenes ask it for every vertex
// every frame; the weights are computed once, with the same float operations as the formula,
// so a weight read is the very value the formula gives.
class cGridFalloff {
public:
    explicit cGridFalloff(float power);

    // Rows and columns between the two vertices.
    float Weight(int rows, int columns) const;

private:
    static constexpr int kSpan = 15;
    float Compute(int squaredDistance) const;

    float m_power;
    // By squared distance: whole numbers up to two spans squared.
    std::array<float, 2 * kSpan * kSpan + 1> m_weights{};
};
