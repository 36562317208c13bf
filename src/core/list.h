// The counted circular list. A development environment walks these lists in place and calls through
// their tables, so the order of the fields, and the table in front of each list and node, are
// fixed.
#pragma once

#include "core/member_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace orvo {

template <class T>
struct ListNode {
    explicit ListNode(T element) : value(std::move(element)) {}

    const RecordTable<ListNode>* table = &kRecordTable<ListNode>;
    T value;
    ListNode* next = nullptr;
};

/// Walks a ring from its head to its tail. `Element` is `T` or `const T`.
template <class Element>
class ListIterator {
    using Node = ListNode<std::remove_const_t<Element>>;

public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<Element>;
    using difference_type = std::ptrdiff_t;
    using pointer = Element*;
    using reference = Element&;

    ListIterator() = default;
    explicit ListIterator(Node* tail) : current_(tail ? tail->next : nullptr), tail_(tail) {}

    Element& operator*() const { return current_->value; }
    Element* operator->() const { return &current_->value; }
    bool operator==(const ListIterator& other) const { return current_ == other.current_; }

    ListIterator& operator++() {
        current_ = current_ == tail_ ? nullptr : current_->next;
        return *this;
    }

    ListIterator operator++(int) {
        const ListIterator before = *this;
        ++*this;
        return before;
    }

private:
    Node* current_ = nullptr;
    Node* tail_ = nullptr;
};

template <class T>
class List;

/// What a host finds at the head of a list.
template <class T>
struct ListTable {
    MemberFunction<void, List<T>*, Word> destroy;
    MemberFunction<Word, const List<T>*> count;
    /// 1 or 0.
    MemberFunction<int, const List<T>*, const T&> contains;
};

template <class T>
class Collection {
public:
    Word count() const { return count_; }
    bool isEmpty() const { return count_ == 0; }

protected:
    friend struct SharedLayouts;

    explicit Collection(const ListTable<T>& table) : table_(&table) {}

    const ListTable<T>* table_;
    Word count_ = 0;
};

/// The ring itself, reached through its tail, whose `next` is the head.
template <class T>
class ListCore : public Collection<T> {
protected:
    friend struct SharedLayouts;

    using Collection<T>::Collection;

    void linkHead(ListNode<T>* node) {
        if (tail_) {
            node->next = tail_->next;
        } else {
            tail_ = node;
        }
        tail_->next = node;
        ++this->count_;
    }

    void linkTail(ListNode<T>* node) {
        linkHead(node);
        tail_ = node;
    }

    void deleteAfter(ListNode<T>* previous) {
        ListNode<T>* node = previous->next;
        previous->next = node->next;
        if (node == tail_) tail_ = node == previous ? nullptr : previous;
        --this->count_;
        delete node;
    }

    T scratch_{};
    ListNode<T>* tail_ = nullptr;
};

/// Holds its elements by value. `head`, `last` and `removeHead` need a list that is not empty.
template <class T>
class List : public ListCore<T> {
public:
    List() : ListCore<T>(kTable) {}
    List(const List& other) : ListCore<T>(kTable) { *this = other; }
    List(List&& other) noexcept : ListCore<T>(kTable) { splice(other); }
    ~List() { clear(); }

    List& operator=(const List& other) {
        if (this == &other) return *this;
        clear();
        for (const T& value : other)
            append(value);
        return *this;
    }

    T& head() { return tail_->next->value; }
    const T& head() const { return tail_->next->value; }
    T& last() { return tail_->value; }

    T& insertHead(T value) {
        this->linkHead(new ListNode<T>(std::move(value)));
        return head();
    }

    T& append(T value) {
        this->linkTail(new ListNode<T>(std::move(value)));
        return last();
    }

    /// The result stays valid until the next removal from this list.
    T& removeHead() {
        this->scratch_ = std::move(head());
        this->deleteAfter(tail_);
        return this->scratch_;
    }

    /// Removes the first element that `matches`, and tells whether there was one.
    template <class Predicate>
    bool removeFirstIf(Predicate matches) {
        ListNode<T>* previous = tail_;
        for (Word left = this->count_; left != 0; --left, previous = previous->next) {
            if (!matches(previous->next->value)) continue;
            this->deleteAfter(previous);
            return true;
        }
        return false;
    }

    template <class Predicate>
    void removeIf(Predicate matches) {
        ListNode<T>* previous = tail_;
        for (Word left = this->count_; left != 0; --left) {
            if (matches(previous->next->value)) {
                this->deleteAfter(previous);
            } else {
                previous = previous->next;
            }
        }
    }

    bool remove(const T& value) {
        return removeFirstIf([&](const T& element) { return element == value; });
    }

    bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

    /// Moves every node of `other` to the end of this list.
    void splice(List& other) {
        if (!other.tail_) return;
        if (tail_) std::swap(tail_->next, other.tail_->next);
        tail_ = std::exchange(other.tail_, nullptr);
        this->count_ += std::exchange(other.count_, 0);
    }

    void clear() {
        while (tail_)
            this->deleteAfter(tail_);
    }

    bool operator==(const List& other) const {
        return std::equal(begin(), end(), other.begin(), other.end());
    }

    ListIterator<T> begin() { return ListIterator<T>(tail_); }
    ListIterator<T> end() { return {}; }
    ListIterator<const T> begin() const { return ListIterator<const T>(tail_); }
    ListIterator<const T> end() const { return {}; }

private:
    using ListCore<T>::tail_;

    static constexpr ListTable<T> kTable{&destroyRecord<List>, &countOf<List>,
                                         &containsOf<List, T>};
};

static_assert(sizeof(List<Word>) == 4 * kWordSize);
static_assert(sizeof(ListNode<Word>) == 3 * kWordSize);

} // namespace orvo
