#pragma once
// A whole avatar definition in the stock package, for tests that need a
// look to sign in with or to send: T-shirt, jeans, trainers, the fringe and
// heavy eyebrows, with the age index, the T-shirt's pattern and its three
// colour codes chosen by the test.

#include <string>

namespace ZorvikTest {

inline std::string StockLook(int age = 1, const std::string& shirtPattern = "Zorvik",
                             const std::string& shirtColours = "RD!RD!RD") {
    return "V4!" + std::to_string(age) + "!3!4!0!"
           "Base_Package_Tshirt_Base!TShirt!" + shirtPattern + "!" + shirtColours + "!"
           "NO_OVERTOP!NULL!NULL!RD!RD!RD!"
           "Base_Package_Jeans_Base!Pants!Style 1!RD!RD!RD!"
           "Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!"
           "NULL!RD!RD!RD!1!"
           "Base_Package_Hair_FringeSweep!%9!R/!R/!"
           "NULL!%9!R/!R/!0!"
           "Eyebrows!Heavy!%9!\":!\":!"
           "0!1!"
           "NULL!NULL!NULL!NULL!"
           "NULL!NULL!NULL!NULL!NULL!"
           "0!NULL!NULL!"
           "NO_HEADWEAR!NULL!NULL!R:!R:!R:!1!";
}

}  // namespace ZorvikTest
