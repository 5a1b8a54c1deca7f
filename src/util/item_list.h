// ItemList: the one container of the program. A doubly linked list whose
// cursor remembers not only the current item but also where it stands after
// running off either end; every caller (iteration, menus, ordered insertion)
// is written against these cursor rules.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

namespace ac {

// The three cursor pointers hold one of four states: on an item (cursor_ and its neighbours),
// parked before the first (only cursorNext_ set, to head_), parked after the last (only
// cursorPrev_ set, to tail_), or unpositioned (all null, as in an empty list). From unpositioned,
// moveNext parks after and movePrev parks before, so a walk over the items has to be positioned
// first. The list owns its nodes, and a payload pointer stays good until its own item is removed.
template <class T>
class ItemList {
  struct Node {
    T payload;
    Node* next = nullptr;
    Node* prev = nullptr;
    explicit Node(const T& v) : payload(v) {}
  };

 public:
  ItemList() = default;
  // A memberwise copy would share the nodes, and both destructors would delete them.
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  // The new list starts with null pointers, so the swap leaves `o` empty. The nodes stay where
  // they are, and the cursor comes along.
  ItemList(ItemList&& o) noexcept { swap(o); }
  ItemList& operator=(ItemList&& o) noexcept {
    if (this != &o) {
      // Emptied before the swap, so `o` is left with an empty list and not with the old items.
      destroy();
      swap(o);
    }
    return *this;
  }
  ~ItemList() { destroy(); }

  // ---- insertion: each returns the new count, 0 when memory ran out ----

  int append(const T& v) {
    Node* n = make(v);
    if (!n) return 0;
    n->prev = tail_;
    if (tail_) tail_->next = n;
    else head_ = n;
    // Judged before tail_ moves. The last term keeps an empty list unpositioned: there cursorPrev_
    // and tail_ are both null and would match.
    bool parkedAfter = !cursor_ && cursorPrev_ == tail_ && !cursorNext_ && tail_;
    // A cursor on the last item moves on to the new one: 1 2 [3] becomes 1 2 3 [9].
    bool onLast = cursor_ && cursor_ == tail_;
    tail_ = n;
    ++count_;
    if (parkedAfter) cursorPrev_ = n;
    else if (onLast) setCursor(n);
    return count_;
  }

  int prepend(const T& v) {
    Node* n = make(v);
    if (!n) return 0;
    n->next = head_;
    if (head_) head_->prev = n;
    else tail_ = n;
    // Mirror of append: a cursor parked before stays in front of the new item, and one on the
    // first item moves to it.
    bool parkedBefore = !cursor_ && !cursorPrev_ && cursorNext_ == head_ && head_;
    bool onFirst = cursor_ && cursor_ == head_;
    head_ = n;
    ++count_;
    if (parkedBefore) cursorNext_ = n;
    else if (onFirst) setCursor(n);
    return count_;
  }

  // Parked after counts as a place behind the last item, so the new one goes to the end;
  // unpositioned, it goes to the front.
  int insertBefore(const T& v) {
    if (!head_ || parkedBefore() || cursor_ == head_ || !cursor_) {
      if (parkedAfter()) return insertAt(tail_, nullptr, v);
      return insertAt(nullptr, head_, v);
    }
    return insertAt(cursor_->prev, cursor_, v);
  }

  // Unpositioned, the new item goes to the end, the opposite of insertBefore.
  int insertAfter(const T& v) {
    if (!head_ || parkedBefore()) return insertAt(nullptr, head_, v);
    if (!cursor_ || cursor_ == tail_) return insertAt(tail_, nullptr, v);
    return insertAt(cursor_, cursor_->next, v);
  }

  // ---- navigation: each returns the payload the cursor lands on, or null ----

  T* moveFirst() {
    if (!head_) return nullptr;
    setCursor(head_);
    return &head_->payload;
  }
  T* moveLast() {
    if (!tail_) return nullptr;
    setCursor(tail_);
    return &tail_->payload;
  }
  // Stops at the first step off the end, parked after. With n of 0 or less nothing moves and the
  // current payload comes back.
  T* moveNext(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (!cursorNext_) {
        // Set afresh because from unpositioned it was null; a later movePrev then lands on the
        // last item.
        cursorPrev_ = tail_;
        cursor_ = nullptr;
        cursorNext_ = nullptr;
        return nullptr;
      }
      setCursor(cursorNext_);
    }
    return cursor_ ? &cursor_->payload : nullptr;
  }
  T* movePrev(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (!cursorPrev_) {
        cursorNext_ = head_;
        cursor_ = nullptr;
        cursorPrev_ = nullptr;
        return nullptr;
      }
      setCursor(cursorPrev_);
    }
    return cursor_ ? &cursor_->payload : nullptr;
  }
  // Lands on no item: the first moveNext, or movePrev after rewind(true), reaches the item at that
  // end.
  void rewind(bool toEnd) {
    if (!head_) return;
    cursor_ = nullptr;
    cursorPrev_ = toEnd ? tail_ : nullptr;
    cursorNext_ = toEnd ? nullptr : head_;
  }
  T* current() const { return cursor_ ? &cursor_->payload : nullptr; }
  // Positions count from 1; one past the end returns null and leaves the cursor where it was.
  T* seek(int n) {
    Node* x = nodeAt(n);
    if (!x) return nullptr;
    setCursor(x);
    return &x->payload;
  }
  T* itemAt(int n) const {
    Node* x = nodeAt(n);
    return x ? &x->payload : nullptr;
  }
  T* peekFirst() const { return head_ ? &head_->payload : nullptr; }
  T* peekLast() const { return tail_ ? &tail_->payload : nullptr; }
  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // -2 empty, 0 parked before the first item, -1 parked after the last
  // (or unpositioned), otherwise the 1-based position of the cursor item.
  int cursorIndex() const {
    if (!head_) return -2;
    if (!cursor_) return parkedBefore() ? 0 : -1;
    int i = 1;
    for (Node* x = cursor_->prev; x; x = x->prev) ++i;
    return i;
  }

  // ---- removal; removing the last item resets the list to its empty state ----

  void removeCurrent() {
    if (!cursor_) return;
    Node* x = cursor_;
    // Both neighbours are read before unlink deletes the node.
    Node* after = x->next;
    Node* before = x->prev;
    unlink(x);
    if (!head_) return;
    // The cursor goes to the follower, so repeated calls work forwards; with none left it parks
    // after the new last item.
    if (after) setCursor(after);
    else park(before, nullptr);
  }

  // Parked before, the call takes nothing and only steps onto the first item, so the next call
  // takes that one.
  T* takeCurrent(T& buffer) {
    if (!cursor_) {
      if (parkedBefore()) setCursor(head_);
      return nullptr;
    }
    buffer = cursor_->payload;
    removeCurrent();
    return &buffer;
  }

  // Works towards the front: 1 [2] 3 gives 2 and leaves [1] 3. Parked after, it first steps onto
  // the last item and returns null.
  T* takeCurrentBack(T& buffer) {
    if (!cursor_) {
      if (parkedAfter()) setCursor(tail_);
      return nullptr;
    }
    buffer = cursor_->payload;
    Node* x = cursor_;
    Node* before = x->prev;
    Node* after = x->next;
    unlink(x);
    if (!head_) return &buffer;
    if (before) setCursor(before);
    else park(nullptr, after);
    return &buffer;
  }

  T* popFront(T& buffer) {
    if (!head_) return nullptr;
    buffer = head_->payload;
    Node* x = head_;
    // Asked before unlink, which clears a cursorNext_ that points at the old head.
    bool wasParkedBefore = parkedBefore();
    bool onIt = cursor_ == x;
    unlink(x);
    if (!head_) return &buffer;
    if (wasParkedBefore) park(nullptr, head_);
    else if (onIt) setCursor(head_);
    else if (cursor_) setCursor(cursor_);  // refresh neighbours
    else if (cursorPrev_ == x) cursorPrev_ = nullptr;
    return &buffer;
  }

  // A cursor on the last item drops to the new last one, where removeCurrent would park after it:
  // 1 2 [3] becomes 1 [2].
  T* popBack(T& buffer) {
    if (!tail_) return nullptr;
    buffer = tail_->payload;
    Node* x = tail_;
    bool wasParkedAfter = parkedAfter();
    bool onIt = cursor_ == x;
    unlink(x);
    if (!head_) return &buffer;
    if (wasParkedAfter) park(tail_, nullptr);
    else if (onIt) setCursor(tail_);
    else if (cursor_) setCursor(cursor_);
    else if (cursorNext_ == x) cursorNext_ = nullptr;
    return &buffer;
  }

  // Frees the items up to and including the cursor's and returns how many remain, parked before
  // them. Parked before frees nothing; parked after or unpositioned frees the whole list.
  int dropThroughCursor() {
    if (!head_) return 0;
    if (!cursor_) {
      if (parkedBefore()) return count_;
      destroy();
      return 0;
    }
    if (cursor_ == tail_) {
      destroy();
      return 0;
    }
    // Saved first because unlink clears cursor_ on the way. It is not null, as the last item was
    // handled above.
    Node* keep = cursor_->next;
    while (head_ != keep) unlink(head_);
    park(nullptr, head_);
    return count_;
  }

  // Frees the cursor's item and those behind it, leaving the cursor parked after the rest.
  // Unpositioned frees the whole list here too.
  int dropFromCursor() {
    if (!head_) return 0;
    if (!cursor_) {
      if (parkedAfter()) return count_;
      destroy();
      return 0;
    }
    if (cursor_ == head_) {
      destroy();
      return 0;
    }
    Node* keep = cursor_->prev;
    while (tail_ != keep) unlink(tail_);
    park(tail_, nullptr);
    return count_;
  }

  void destroy() {
    Node* x = head_;
    while (x) {
      Node* nx = x->next;
      delete x;
      x = nx;
    }
    // All null means unpositioned, so the list can be filled again.
    head_ = tail_ = cursor_ = cursorPrev_ = cursorNext_ = nullptr;
    count_ = 0;
  }

  // Appends a copy of every item of `source`; all or nothing.
  int appendAll(const ItemList& source) {
    // Appending the list to itself would keep running into its own new nodes. An empty source also
    // gives 0, so 0 does not only mean that memory ran out.
    if (!source.head_ || &source == this) return 0;
    Node* oldTail = tail_;
    int oldCount = count_;
    bool wasParkedAfter = parkedAfter();
    bool onLast = cursor_ && cursor_ == tail_;
    Node* firstNew = nullptr;
    Node* last = tail_;
    for (Node* s = source.head_; s; s = s->next) {
      Node* n = new (std::nothrow) Node(s->payload);
      if (!n) {
        // The cursor has not been touched yet, so freeing the new nodes, cutting the link and
        // restoring tail and count undoes everything.
        for (Node* x = firstNew; x;) {
          Node* nx = x->next;
          delete x;
          x = nx;
        }
        if (oldTail) oldTail->next = nullptr;
        else head_ = nullptr;
        tail_ = oldTail;
        count_ = oldCount;
        return 0;
      }
      n->prev = last;
      if (last) last->next = n;
      else head_ = n;
      if (!firstNew) firstNew = n;
      last = n;
      ++count_;
    }
    tail_ = last;
    if (wasParkedAfter) cursorPrev_ = tail_;
    else if (onLast) setCursor(tail_);
    else if (cursor_) cursorNext_ = cursor_->next;
    return count_;
  }

  // Range-for over payloads; does not touch the cursor.
  class iterator {
   public:
    explicit iterator(Node* n) : n_(n) {}
    T& operator*() const { return n_->payload; }
    T* operator->() const { return &n_->payload; }
    iterator& operator++() {
      // Reads the node being left, so the item a loop stands on must not be removed before this
      // step.
      n_ = n_->next;
      return *this;
    }
    bool operator!=(const iterator& o) const { return n_ != o.n_; }
    bool operator==(const iterator& o) const { return n_ == o.n_; }

   private:
    Node* n_;
  };
  iterator begin() const { return iterator(head_); }
  iterator end() const { return iterator(nullptr); }

 private:
  bool parkedBefore() const { return head_ && !cursor_ && !cursorPrev_ && cursorNext_ == head_; }
  bool parkedAfter() const { return tail_ && !cursor_ && cursorPrev_ == tail_ && !cursorNext_; }

  Node* make(const T& v) { return new (std::nothrow) Node(v); }

  void setCursor(Node* x) {
    cursor_ = x;
    cursorPrev_ = x->prev;
    cursorNext_ = x->next;
  }
  void park(Node* prev, Node* next) {
    cursor_ = nullptr;
    cursorPrev_ = prev;
    cursorNext_ = next;
  }

  // `before` and `after` must be adjacent, with null standing for an end of the list. The cursor
  // lands on the new item.
  int insertAt(Node* before, Node* after, const T& v) {
    Node* n = make(v);
    if (!n) return 0;
    n->prev = before;
    n->next = after;
    if (before) before->next = n;
    else head_ = n;
    if (after) after->prev = n;
    else tail_ = n;
    ++count_;
    setCursor(n);
    return count_;
  }

  // A position below 1 gives the first item, since the loop does not run for 0 or -3.
  Node* nodeAt(int n) const {
    if (!head_ || n > count_) return nullptr;
    Node* x = head_;
    for (int i = 1; i < n; ++i) x = x->next;
    return x;
  }

  // Clears cursor pointers to x without pointing them at new neighbours, so callers save what they
  // need first and place the cursor afterwards.
  void unlink(Node* x) {
    if (x->prev) x->prev->next = x->next;
    else head_ = x->next;
    if (x->next) x->next->prev = x->prev;
    else tail_ = x->prev;
    if (cursor_ == x) cursor_ = nullptr;
    if (cursorPrev_ == x) cursorPrev_ = nullptr;
    if (cursorNext_ == x) cursorNext_ = nullptr;
    delete x;
    --count_;
    if (count_ == 0) head_ = tail_ = cursor_ = cursorPrev_ = cursorNext_ = nullptr;
  }

  void swap(ItemList& o) noexcept {
    std::swap(count_, o.count_);
    std::swap(head_, o.head_);
    std::swap(tail_, o.tail_);
    std::swap(cursor_, o.cursor_);
    std::swap(cursorPrev_, o.cursorPrev_);
    std::swap(cursorNext_, o.cursorNext_);
  }

  int count_ = 0;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  Node* cursor_ = nullptr;
  Node* cursorPrev_ = nullptr;
  Node* cursorNext_ = nullptr;
};

}  // namespace ac
