#pragma once

#include <QHash>
#include <QString>

#include <common/TextHash.h>

#include <memory>
#include <stdexcept>
#include <vector>

// Raised when a collection is read at a missing key or position, or given a
// key it already holds.
class CollectionError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// An ordered list of items, positions counted from 1, each item optionally
// stored under a text key that is unique in the collection regardless of
// letter case. The data model keeps runners, orders, lanes and option values
// in these, keyed by the decimal text of an ID or by a name, so a key lookup
// is a hash lookup while the order stays the order of adding or inserting.
// A small collection (the option values of one runner, the runners of one
// e-card) is searched in order instead: a hash table costs about 2 kB even
// for one key, which an event of 10,000 runners would pay many times over.
template<typename T, typename KeyHash = TextHash>
class Collection {
    struct Node {
        T value;
        QString key;
        QString folded;
        size_t hash = 0;
        // The next node in the index whose key has the same hash.
        Node* sameHash = nullptr;
    };
    // Keyed collections larger than this keep a hash index of their keys.
    static constexpr int IndexThreshold = 8;

public:
    Collection() = default;
    Collection(const Collection& other) { *this = other; }
    Collection& operator=(const Collection& other)
    {
        if (this == &other)
            return *this;
        clear();
        for (const auto& node : other.m_nodes)
            add(node->value, node->key);
        return *this;
    }
    Collection(Collection&&) noexcept = default;
    Collection& operator=(Collection&&) noexcept = default;

    int count() const { return int(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }

    // Appends the item; a key already present throws and nothing is added.
    void add(T item, const QString& key = QString()) { insertAt(count(), std::move(item), key); }
    // Inserts before or after the item at a position (1 to count).
    void addBefore(int position, T item, const QString& key = QString())
    {
        checkPosition(position);
        insertAt(position - 1, std::move(item), key);
    }
    void addAfter(int position, T item, const QString& key = QString())
    {
        checkPosition(position);
        insertAt(position, std::move(item), key);
    }

    T& item(int position) { checkPosition(position); return m_nodes[position - 1]->value; }
    const T& item(int position) const { checkPosition(position); return m_nodes[position - 1]->value; }
    T& item(const QString& key) { return nodeFor(key)->value; }
    const T& item(const QString& key) const { return nodeFor(key)->value; }

    // The item under a key, or nullptr: the lookup for callers that expect misses.
    T* find(const QString& key)
    {
        Node* node = lookup(key);
        return node ? &node->value : nullptr;
    }
    const T* find(const QString& key) const
    {
        const Node* node = lookup(key);
        return node ? &node->value : nullptr;
    }
    bool contains(const QString& key) const { return lookup(key) != nullptr; }

    // The key an item was stored under (as given), empty for an item without key.
    QString keyAt(int position) const { checkPosition(position); return m_nodes[position - 1]->key; }
    // The position of the item under a key, 0 when there is none.
    int positionOf(const QString& key) const
    {
        const Node* node = lookup(key);
        if (!node)
            return 0;
        for (size_t i = 0; i < m_nodes.size(); ++i)
            if (m_nodes[i].get() == node)
                return int(i) + 1;
        return 0;
    }

    void remove(int position)
    {
        checkPosition(position);
        auto& node = m_nodes[position - 1];
        if (!node->key.isEmpty() && !m_index.isEmpty())
            dropFromIndex(node.get());
        m_nodes.erase(m_nodes.begin() + (position - 1));
    }
    void remove(const QString& key)
    {
        int position = positionOf(key);
        if (position == 0)
            throw CollectionError("collection has no item under key " + key.toStdString());
        remove(position);
    }
    void clear()
    {
        m_nodes.clear();
        m_index.clear();
        m_indexOwed = false;
    }

    // The items at the given positions (1 to count), in that order and under
    // their keys, each position at most once: the orders the data sort builds
    // from a class's runners, without working out a key anew each time.
    Collection pick(const std::vector<int>& positions) const
    {
        Collection picked;
        picked.m_nodes.reserve(positions.size());
        for (const int position : positions) {
            checkPosition(position);
            const Node& node = *m_nodes[size_t(position) - 1];
            picked.m_nodes.push_back(std::make_unique<Node>(node));
            picked.m_nodes.back()->sameHash = nullptr;
        }
        picked.m_indexOwed = picked.count() > IndexThreshold;
        return picked;
    }

    // Iteration over the items in order.
    class const_iterator {
    public:
        using Inner = typename std::vector<std::unique_ptr<Node>>::const_iterator;
        explicit const_iterator(Inner it) : m_it(it) {}
        const T& operator*() const { return (*m_it)->value; }
        const T* operator->() const { return &(*m_it)->value; }
        const_iterator& operator++() { ++m_it; return *this; }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        Inner m_it;
    };
    const_iterator begin() const { return const_iterator(m_nodes.cbegin()); }
    const_iterator end() const { return const_iterator(m_nodes.cend()); }

private:
    void checkPosition(int position) const
    {
        if (position < 1 || position > count())
            throw CollectionError("collection position " + std::to_string(position) + " out of range");
    }
    Node* nodeFor(const QString& key) const
    {
        Node* node = lookup(key);
        if (!node)
            throw CollectionError("collection has no item under key " + key.toStdString());
        return node;
    }
    // The index is in use while it holds keys; it is built when a keyed item
    // joins a collection past IndexThreshold items, or when a picked order
    // that large is first looked up.
    Node* lookup(const QString& key) const
    {
        if (key.isEmpty())
            return nullptr;
        const QString folded = key.toCaseFolded();
        return lookupFolded(folded, KeyHash()(folded));
    }
    Node* lookupFolded(const QString& folded, size_t hash) const
    {
        if (m_indexOwed) {
            m_indexOwed = false;
            buildIndex();
        }
        if (!m_index.isEmpty()) {
            for (Node* node = m_index.value(hash); node; node = node->sameHash)
                if (node->folded == folded)
                    return node;
            return nullptr;
        }
        for (const auto& node : m_nodes)
            if (node->hash == hash && !node->key.isEmpty() && node->folded == folded)
                return node.get();
        return nullptr;
    }
    void insertAt(int index, T item, const QString& key)
    {
        QString folded;
        size_t hash = 0;
        if (!key.isEmpty()) {
            folded = key.toCaseFolded();
            hash = KeyHash()(folded);
            if (lookupFolded(folded, hash))
                throw CollectionError("collection already holds key " + key.toStdString());
        }
        auto node = std::make_unique<Node>(Node{std::move(item), key, folded, hash});
        Node* added = node.get();
        m_nodes.insert(m_nodes.begin() + index, std::move(node));
        if (key.isEmpty())
            return;
        if (!m_index.isEmpty())
            fileInIndex(added);
        else if (count() > IndexThreshold)
            buildIndex();
    }
    void buildIndex() const
    {
        m_index.reserve(qsizetype(m_nodes.size()));
        for (const auto& n : m_nodes)
            if (!n->key.isEmpty())
                fileInIndex(n.get());
    }
    void fileInIndex(Node* node) const
    {
        Node*& first = m_index[node->hash];
        node->sameHash = first;
        first = node;
    }
    void dropFromIndex(Node* node)
    {
        auto it = m_index.find(node->hash);
        if (it == m_index.end())
            return;
        if (*it == node) {
            if (node->sameHash)
                *it = node->sameHash;
            else
                m_index.erase(it);
            return;
        }
        for (Node* before = *it; before->sameHash; before = before->sameHash)
            if (before->sameHash == node) {
                before->sameHash = node->sameHash;
                return;
            }
    }

    std::vector<std::unique_ptr<Node>> m_nodes;
    // Filed by the hash of the folded key, kept in each node, so neither a
    // growing index nor a removal hashes a key again; keys of one hash are
    // chained through their nodes.
    mutable QHash<size_t, Node*> m_index;
    // A picked order builds its index on its first lookup by key, so an
    // order that is only walked never pays for one.
    mutable bool m_indexOwed = false;
};
