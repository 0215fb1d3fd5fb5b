#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/IAP.hpp"
#include "store/SpeciallOfferIAP.hpp"

// The shop's products, authored in content/shop.json and read strictly:
//   {"noAds": P, "test": P, "products": [P, ...], "offers": [O, ...]}
//   P = {"key", "title", "icon", "noAds", "coins", "hint", "undo", "shuffle",
//        "wheelTickets", "cost", "mostPopular", "sale"}
//   O = P + {"special": "Starter" | "BestOffer" | "WheelTicket", "availableSeconds"}
// every field given and nothing else; "key" the market's product identifier
// (lower-case letters, digits and _ . , unique), "title" a string-table key,
// "cost" whole toman above 0, amounts from 0, "sale" a percent in [0, 100);
// one offer of each kind.
struct ShopCatalogue {
    IAP NoAds;
    IAP TestIap;
    std::vector<std::shared_ptr<IAP>> Products;
    std::vector<std::shared_ptr<SpeciallOfferIAP>> Offers;

    // Empty when accepted, else the rule broken and where.
    static std::string Parse(std::string_view json, ShopCatalogue* out);
    static std::string LoadFile(const std::filesystem::path& path, ShopCatalogue* out);
};
