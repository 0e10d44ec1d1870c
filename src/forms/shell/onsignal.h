#pragma once
// Signals whose handlers may reach the database (row changes, typing that looks a
// code up, timers, clicks outside a form's ActionTable) are connected through
// onSignal, so that every such handler runs inside platform::guarded: a failure,
// a lost connection above all, is shown in the error box and never leaves the
// handler into Qt's event loop, which would end the program.
//
//   platform::onSignal(Tservice, &DataSet::afterScroll, this, [this] { openServices(); });
//   platform::onSignal(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
//                      [this](const QModelIndex &current) { ... });
//
// The handler takes the signal's first arguments, as many as it names (none, or
// all of them), as a connection to a lambda does.

#include "forms/shell/platformbox.h"

#include <QObject>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
template <class F, class Tuple, std::size_t... I>
void callFirst(F &f, Tuple &&args, std::index_sequence<I...>);

// Calls f with the longest leading part of args that it takes.
template <class F, class... A>
void callWithLeading(F &f, A &&...args) {
    if constexpr (std::is_invocable_v<F &, A...>) {
        std::invoke(f, std::forward<A>(args)...);
    } else {
        static_assert(sizeof...(A) > 0, "the handler takes none of the signal's arguments");
        callFirst(f, std::forward_as_tuple(std::forward<A>(args)...), std::make_index_sequence<sizeof...(A) - 1>{});
    }
}

template <class F, class Tuple, std::size_t... I>
void callFirst(F &f, Tuple &&args, std::index_sequence<I...>) {
    callWithLeading(f, std::get<I>(std::forward<Tuple>(args))...);
}
}  // namespace detail

// f wrapped so that it runs through guarded, whatever arguments it is called with.
template <class F>
auto guardedSlot(F f) {
    // The return type is named, so that Qt's count of the arguments a handler takes
    // does not instantiate the body for fewer arguments than the signal gives.
    return [f = std::move(f)](auto &&...args) mutable -> void {
        guarded([&] { detail::callWithLeading(f, std::forward<decltype(args)>(args)...); });
    };
}

// connect(sender, signal, context, f) with f run through guarded.
template <class Sender, class Signal, class F, std::enable_if_t<!std::is_member_function_pointer_v<F>, int> = 0>
QMetaObject::Connection onSignal(const Sender *sender, Signal signal, const QObject *context, F f,
                                 Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(sender, signal, context, guardedSlot(std::move(f)), type);
}

// connect(sender, signal, receiver, &Receiver::slot) with the slot run through guarded.
template <class Sender, class Signal, class Receiver, class Slot,
          std::enable_if_t<std::is_member_function_pointer_v<Slot>, int> = 0>
QMetaObject::Connection onSignal(const Sender *sender, Signal signal, Receiver *receiver, Slot slot,
                                 Qt::ConnectionType type = Qt::AutoConnection) {
    auto call = [receiver, slot](auto &&...args) -> decltype(std::invoke(slot, receiver, std::forward<decltype(args)>(args)...)) {
        return std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
    };
    return QObject::connect(sender, signal, receiver, guardedSlot(std::move(call)), type);
}

}  // namespace platform
