/*
 * Keeps a simulated market's products and purchases in an SQLite database, in a file or, for an
 * empty path, in memory. Open makes the tables and hands out a ledger only when they are ready;
 * the ledger owns the connection and closes it at its end. Each query prepares its own short-lived
 * statement, and the rows go through two shared readers. Failures come back as false, an empty
 * optional or a shorter list, with preparation errors logged.
 */
#include "platform/sim/MarketLedger.hpp"

#include <sqlite3.h>

#include <random>

#include "engine/Log.hpp"

namespace sim {
namespace {

// One prepared statement, finalized however the call ends.
class Statement {
public:
    // A failed preparation leaves mStatement null, and callers need no check of their own: binding
    // to a null statement only returns an error code, Step answers SQLITE_ERROR, and finalizing
    // null does nothing.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &mStatement, nullptr) != SQLITE_OK) {
            engine::Log::Error(std::string("market books: cannot prepare: ") + sqlite3_errmsg(db));
            mStatement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(mStatement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return mStatement != nullptr; }
    void Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the
        // call. Parameters count from 1, while result columns count from 0.
        sqlite3_bind_text(mStatement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(mStatement, index, value); }
    int Step() { return mStatement ? sqlite3_step(mStatement) : SQLITE_ERROR; }
    std::string Text(int column) const {
        // The text is fetched before its byte count, as the count is that of the converted text.
        // The result is copied, since SQLite's pointer does not outlive the statement's row. NULL
        // reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(mStatement, column))) : "";
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(mStatement, column); }

private:
    sqlite3_stmt* mStatement = nullptr;
};

MarketLedger::Product ReadProduct(const Statement& s) {
    return {s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4) != 0};
}

// Reads by position: the SELECTs in FindPurchase and Purchases have to list their columns in this
// order.
MarketLedger::Purchase ReadPurchase(const Statement& s) {
    MarketLedger::Purchase p;
    p.token = s.Text(0);
    p.productId = s.Text(1);
    p.orderId = s.Text(2);
    p.subscription = s.Int(3) != 0;
    const std::int64_t state = s.Int(4);
    // A stored number outside 0 to 3 has no State, so a 7, for example, reads as Canceled.
    p.state = state >= 0 && state <= 3 ? static_cast<MarketLedger::State>(state) : MarketLedger::State::Canceled;
    p.time = s.Int(5);
    return p;
}

}  // namespace

std::unique_ptr<MarketLedger> MarketLedger::Open(const std::filesystem::path& file, std::string* error) {
    std::unique_ptr<MarketLedger> ledger(new MarketLedger());
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    // SQLite usually gives a handle even when opening fails; the message is read from it before
    // the return destroys the ledger.
    if (sqlite3_open_v2(name.c_str(), &ledger->mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + name + ": " + sqlite3_errmsg(ledger->mDb);
        return nullptr;
    }
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(ledger->mDb, 2000);
    // A market's server never forgets a payment it answered: every answer is on disk first.
    const bool ready = ledger->Exec("PRAGMA journal_mode=WAL") && ledger->Exec("PRAGMA synchronous=FULL") &&
                       ledger->Exec("CREATE TABLE IF NOT EXISTS products (id TEXT PRIMARY KEY, title TEXT NOT NULL, "
                                    "description TEXT NOT NULL, price TEXT NOT NULL, subscription INTEGER NOT NULL)") &&
                       ledger->Exec("CREATE TABLE IF NOT EXISTS purchases (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "token TEXT UNIQUE NOT NULL, product TEXT NOT NULL, order_id TEXT NOT NULL, "
                                    "subscription INTEGER NOT NULL, state INTEGER NOT NULL, time INTEGER NOT NULL)");
    // The chain stops at its first failure, so the message is about that step. A file that is not
    // a database ends here, as opening alone does not read it.
    if (!ready) {
        if (error) *error = name + " is not a market's books: " + sqlite3_errmsg(ledger->mDb);
        return nullptr;
    }
    ledger->mTokenSalt = std::random_device{}();
    // Two draws make up the salt: the first is moved up 32 bits and the second fills the low bits.
    ledger->mTokenSalt = (ledger->mTokenSalt << 32) ^ std::random_device{}();
    return ledger;
}

MarketLedger::~MarketLedger() { sqlite3_close(mDb); }

bool MarketLedger::Exec(const char* sql) {
    char* message = nullptr;
    const bool ok = sqlite3_exec(mDb, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) engine::Log::Error(std::string("market books: ") + (message ? message : "error"));
    sqlite3_free(message);
    return ok;
}

bool MarketLedger::PutProduct(const Product& product) {
    // A known id is updated in its row rather than replaced, so it keeps its rowid and its place
    // in Products().
    Statement s(mDb,
                "INSERT INTO products (id, title, description, price, subscription) VALUES (?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT(id) DO UPDATE SET title = ?2, description = ?3, price = ?4, subscription = ?5");
    s.Bind(1, product.id);
    s.Bind(2, product.title);
    s.Bind(3, product.description);
    s.Bind(4, product.priceText);
    s.Bind(5, std::int64_t{product.subscription ? 1 : 0});
    return s.Step() == SQLITE_DONE;
}

std::optional<MarketLedger::Product> MarketLedger::FindProduct(const std::string& id) const {
    Statement s(mDb, "SELECT id, title, description, price, subscription FROM products WHERE id = ?1");
    s.Bind(1, id);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return ReadProduct(s);
}

std::vector<MarketLedger::Product> MarketLedger::Products() const {
    std::vector<Product> products;
    Statement s(mDb, "SELECT id, title, description, price, subscription FROM products ORDER BY rowid");
    while (s.Step() == SQLITE_ROW) products.push_back(ReadProduct(s));
    return products;
}

std::optional<MarketLedger::Purchase> MarketLedger::AddPurchase(const std::string& productId, bool subscription,
                                                                 State state, std::int64_t time) {
    // An empty table gives 0 + 1, so the first purchase is "order-1" and its token starts with
    // "tok-1-".
    Statement next(mDb, "SELECT COALESCE(MAX(seq), 0) + 1 FROM purchases");
    if (next.Step() != SQLITE_ROW) return std::nullopt;
    const std::int64_t seq = next.Int(0);
    Purchase p;
    p.token = "tok-" + std::to_string(seq) + "-" + std::to_string(mTokenSalt % 1000000007u);
    // Steps the salt on, so the next token ends in another number. This happens before the insert
    // and so also when that fails.
    mTokenSalt = mTokenSalt * 6364136223846793005ull + 1442695040888963407ull;
    p.orderId = "order-" + std::to_string(seq);
    p.productId = productId;
    p.subscription = subscription;
    p.state = state;
    p.time = time;
    Statement s(mDb,
                "INSERT INTO purchases (token, product, order_id, subscription, state, time) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.Bind(1, p.token);
    s.Bind(2, p.productId);
    s.Bind(3, p.orderId);
    s.Bind(4, std::int64_t{subscription ? 1 : 0});
    s.Bind(5, static_cast<std::int64_t>(state));
    s.Bind(6, time);
    // The token column is UNIQUE, so a repeated token is refused here instead of making a second
    // purchase.
    if (s.Step() != SQLITE_DONE) return std::nullopt;
    return p;
}

bool MarketLedger::SetState(const std::string& token, State state) {
    Statement s(mDb, "UPDATE purchases SET state = ?2 WHERE token = ?1");
    s.Bind(1, token);
    s.Bind(2, static_cast<std::int64_t>(state));
    // An UPDATE that matches no row still ends in SQLITE_DONE; the change count is what tells an
    // unknown token. Setting the state a purchase already has counts as a change and gives true.
    return s.Step() == SQLITE_DONE && sqlite3_changes(mDb) == 1;
}

std::optional<MarketLedger::Purchase> MarketLedger::FindPurchase(const std::string& token) const {
    Statement s(mDb, "SELECT token, product, order_id, subscription, state, time FROM purchases WHERE token = ?1");
    s.Bind(1, token);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return ReadPurchase(s);
}

std::vector<MarketLedger::Purchase> MarketLedger::Purchases() const {
    std::vector<Purchase> purchases;
    // seq grows with each insert, so the oldest purchase comes first.
    Statement s(mDb, "SELECT token, product, order_id, subscription, state, time FROM purchases ORDER BY seq");
    while (s.Step() == SQLITE_ROW) purchases.push_back(ReadPurchase(s));
    return purchases;
}

}  // namespace sim
